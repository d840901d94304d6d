/* The deepest call chain of RETURN f(...) runs; one call more raises 11 */
say f(249999)
signal on syntax
say f(250000)
exit
f: procedure
  parse arg k
  if k = 0 then return 'bottom'
  return f(k - 1)
syntax: say 'trapped' rc sigl condition('D'); exit
