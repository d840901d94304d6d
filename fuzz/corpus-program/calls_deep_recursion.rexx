say depth(12000)
exit
depth: procedure
  arg n
  if n = 0 then return 0
  return depth(n - 1) + 1
