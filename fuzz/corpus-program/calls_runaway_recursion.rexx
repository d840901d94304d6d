signal on syntax
call f
f: call f
syntax: say 'trapped' rc sigl condition('D')
exit 0
