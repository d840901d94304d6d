say (1 & 0) (1 | 0) (1 && 1) (\0) (\1)
if '01' then say 'yes 01'
x = ' 1 '; if x then say 'yes blank'
y = '1E0'; if y then say 'yes exp'
if 1 = 1 & 2 > 1 then say 'and'
calls = 0
if 0 & f() then nop
say 'calls' calls
exit
f: calls = calls + 1; return 1
