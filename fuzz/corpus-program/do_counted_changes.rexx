/* Counted loops whose control variable, digits or step change inside the body */
out = ''
do i = 1 to 10 by 3; out = out i; end; say out i
out = ''
do i = 10 to 1 by -4; out = out i; end; say out i
out = ''
do i = 1 to 10; if i = 3 then i = 7; out = out i; end; say out i
out = ''
do i = 1 to 5; if i = 2 then i = '2.5'; out = out i; end; say out i
out = ''
do i = 999999990 to 999999999 by 4; out = out i; end; say out i
out = ''
do i = 1 to 12 by 5; if i = 6 then numeric digits 3; out = out i; end; say out i
numeric digits 9
out = ''
do i = 1 to 3; out = out i; if i = 2 then drop i; end
say out
