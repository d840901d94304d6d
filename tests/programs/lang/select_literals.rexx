/* A SELECT whose WHENs compare one variable with literals finds its WHEN
   at once; the outcome is the one the WHENs in turn would give */
values = 'push|pop| push |pop '
do i = 1 to 4
  parse var values v '|' values
  call pick v
end
call pick '   '
call pick ''
call pick 7
call pick '007'
call pick '07'
call pick 'A'
call pick 'b'
call pick 'zz'
call pick 'Push'
/* strict comparisons strip nothing */
do v = 1 to 3
  s = word('ab ab', 1) || copies(' ', v - 1)
  select
    when s == 'ab' then say 'strict' v 'ab'
    when s == 'ab ' then say 'strict' v 'ab+1'
    otherwise say 'strict' v 'none'
  end
end
/* whole numbers among the literals compare as numbers */
list = '1 2 3 01 2.0 1E0 abc -4 x 100 101'
do w = 1 to words(list)
  call number word(list, w)
end
call number ' 2 '
call number ''
numeric digits 2
call number 101
call number 100
numeric digits 9
/* the table covers the WHENs before one of another shape; the rest run in turn */
n = 0
do v = 1 to 3
  op = word('one two three', v)
  select
    when op = 'one' then say 'one'
    when op = 'two' then say 'two'
    when count() then say 'counted' op
    when op = 'three' then say 'three'
  end
end
say 'count ran' n 'times'
/* no WHEN true and no OTHERWISE: error 7 at the SELECT */
signal on syntax
op = 'none'
select
  when op = 'a' then nop
  when op = 'b' then nop
end
exit
syntax:
say 'error' rc 'line' sigl
/* an unset variable raises NOVALUE as the first WHEN reads it */
signal on novalue
drop op
select
  when op = 'a' then nop
  when op = 'b' then nop
  otherwise nop
end
exit
novalue:
say 'novalue' condition('D') 'line' sigl
exit

count:
  n = n + 1
  return 0

pick: procedure
  v = arg(1)
  select
    when v = 'push' then r = 'push'
    when v = 'pop' then r = 'pop'
    when v = '' then r = 'empty'
    when v == 7 then r = 'seven'
    when v = '41'x then r = 'hex A'
    when v == 'b' then r = 'b'
    otherwise r = 'other'
  end
  say '[' || v || ']' r
  return

number: procedure
  v = arg(1)
  if datatype(v, 'W') then v = v + 0
  if v == 3 then v = '3'
  select
    when v = 1 then r = 'one'
    when v == '2' then r = 'strict two'
    when v = 2 then r = 'two'
    when v = 'x' then r = 'x'
    when v = -4 then r = 'minus four'
    when v = 100 then r = 'hundred'
    when v = '' then r = 'empty'
    otherwise r = 'other'
  end
  say '[' || arg(1) || ']' r
  return
