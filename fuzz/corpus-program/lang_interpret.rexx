interpret 'x = 5; say x'
interpret 'do i = 1 to 3; say "i" i; end'
say g() h()
code = 'y = 1' || '0a'x || 'say y + 1'
interpret code
exit
g: interpret 'return 7'
  return 8
h: interpret 'return'
  return 9
