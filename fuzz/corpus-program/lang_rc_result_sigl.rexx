say .RC '['.ENDOFLINE']'
'exit 3'
say rc .rc
call f
say result .result
call g
say result
say sigl .sigl
exit
f: return 'r'
g: return
