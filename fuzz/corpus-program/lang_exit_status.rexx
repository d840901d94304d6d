call a
say 'not reached'
a: call b
b: say 'in b'
exit 3
