s = 'a'
s = s || f()
say s
k = 1; m.1 = 'one'; m.2 = 'two'
m.k = m.k || g()
say m.1 m.2 k
n.1 = 'n1'; k = 1
n.k = n.k || h()
say n.1 symbol('N.1')
exit
f: s = 'changed'; return '!'
g: k = 2; return '+'
h: drop n.; return '-'
