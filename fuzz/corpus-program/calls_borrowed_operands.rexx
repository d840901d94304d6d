x = 'abc'
say x || f()
y = 12
say y + g()
z = 7
say z = h()
exit
f: x = 'zzzzzz'; return ''
g: y = 100; return 1
h: z = 8; return 7
