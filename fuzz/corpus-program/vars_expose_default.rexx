a. = 'default'
call p
say a.1 a.2
exit
p: procedure expose a.1
  say a.1 a.2
  a.1 = 'set'
  return
