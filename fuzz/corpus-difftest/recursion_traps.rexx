signal on novalue
call on error
x = walk(3)
say x result
exit
walk: procedure expose depth.
  parse arg n
  depth.n = n
  if n = 0 then return undefined_var
  return walk(n - 1) || n
novalue:
  say 'novalue' condition('D') sigl depth.0 depth.1 depth.3
