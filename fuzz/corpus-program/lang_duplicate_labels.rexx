call twice
signal twice
exit
twice: say 'first'
  if sigl = 2 then exit
  return
twice: say 'second'
  return
