/* v = f(...): the deepest chain of them runs and one call more raises 11;
   a stem target, a function that returns nothing, TRACE I at depth */
say f(249999)
s. = g(2)
say s.1 s.x
say h(2)
call traced 2
signal on syntax
say f(250000)
exit
f: procedure
  parse arg k
  if k = 0 then return 'bottom'
  y = f(k - 1)
  return y
g: procedure
  if arg(1) = 0 then return 'stem'
  v = g(arg(1) - 1)
  return v'+'
h: procedure
  signal on syntax name nothing
  if arg(1) = 0 then return
  v = h(arg(1) - 1)
  return 'h' v
nothing: return 'caught' rc sigl
traced: procedure
  if arg(1) = 1 then trace i
  if arg(1) = 0 then return 0
  v = traced(arg(1) - 1)
  return v
syntax: say 'trapped' rc sigl condition('D'); exit
