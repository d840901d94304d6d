signal on novalue
x = 1
say x
i = 7
parse var alsounset a
say 'not here'
exit
novalue: say 'novalue' condition('D') sigl
call sub
exit
sub: signal on novalue name stem_trap
  say k.i
  exit
stem_trap: say 'stem' condition('D') sigl
