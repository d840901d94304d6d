/* 100,000 levels of internal calls run to the end, as functions and as CALL */
say depth(100000)
call down 100000
say result
exit
depth: procedure
  if arg(1) = 0 then return 0
  return depth(arg(1) - 1) + 1
down:
  if arg(1) = 0 then return 'bottom'
  call down arg(1) - 1
  return result
