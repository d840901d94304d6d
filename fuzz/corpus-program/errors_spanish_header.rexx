say 1
if 1 then
  say 'x' )
