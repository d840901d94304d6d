call late
exit
late: say 'first'
  procedure
  say 'then procedure'
  return
