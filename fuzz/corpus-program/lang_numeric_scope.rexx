call r
say 1/3
say f() 2/3
exit
r: numeric digits 3
  say 1/3
  return
f: numeric digits 4; return 2/3
