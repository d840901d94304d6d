#!/usr/bin/env rexx
/* every construct, parsed but not run */
if 0 then do
  do i = 1 to 10 by 2 for 3 while i < 5; iterate i; end i
  do forever until a; leave; end
  do 3; nop; end
  select
    when a = 1 then say 'one'
    when a > 2 & b \= 3 then nop
    otherwise say 'other'
  end
  parse upper caseless var line a b . c 3 d +2 e -1 f =(g) h '/' i (j)
  parse value time() with hh ':' mm ':' ss
  arg x, y; pull z
  call f 1, , 'x'; call on error name handler; signal off syntax
  x = 'f'(1, 2) a.b.1.2 .5e+3 '41 42'x '0101'b /* comment */ -- line comment
  n += 1; s ||= 'a'; n //= 2
  total = a ,
    + b
  trace ?r; trace value t
  numeric digits 20; numeric form engineering; numeric fuzz
  drop a b.; upper x; push 1; queue 2; options 'x'
  address system 'ls' with input stream 'f' output append stem o. error normal
  address value e; address (e); address
  interpret 'say 1'; signal value 'L'
end
x = 1
