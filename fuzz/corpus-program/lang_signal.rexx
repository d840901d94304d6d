do i = 1 to 10
  if i = 3 then signal out
end
out: say 'out' i sigl
n = 0
again:
n = n + 1
do forever
  if n < 3 then signal again
  leave
end
say 'n' n
signal value 'L' || 2
L1: say 'wrong'
L2: say 'right'
