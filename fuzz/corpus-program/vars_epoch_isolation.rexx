x = 'main'
call r
call q
call r
exit
r: procedure expose x
  call l
  return
q: procedure
  call l
  return
l: say x
  return
