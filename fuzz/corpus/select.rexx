select
  when a = 1 then say 'one'
  when a > 2 & b \= 3 then do; nop; end
  otherwise
    say 'other'
end
if x then y = 1; else if z then nop
lab: 'cmd' arg
