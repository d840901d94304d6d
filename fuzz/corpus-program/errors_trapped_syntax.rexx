/* a trapped error sets .MN and writes no message */
signal on syntax name oops
call f 5
exit 0
f: procedure
  say substr('abc', 'x')
  return
oops:
  say 'line' sigl 'error' .mn rc condition('C')
  say errortext(rc)
  exit 3
