/* A chain that starts with its target and whose operands change the
   target, its tail or its stem: every operand is evaluated in turn with the
   values in force then, and the target is named by its tail afterwards */
s = 'a'; s = s || f1() || s; say s
s = 'a'; s = s || s || f1(); say s
k = 1; m.1 = 'one'; m.2 = 'two'; m.k = m.k || g(); say m.1 '/' m.2 '/' k
k = 1; m.1 = 'one'; m.2 = 'two'; m.k = m.k || m.k || g() || m.k; say m.1 '/' m.2 '/' k
n.1 = 'n1'; k = 1; n.k = n.k || h(); say n.1 symbol('N.1') symbol('N.2')
n.1 = 'n1'; k = 1; n.k = h() || n.k; say n.1
q.1 = 'q'; k = 1; q.k = q.k || dropk(); say q.1 symbol('K') q.K
i = 1; j = 1; u.1 = 'x'; u.i = u.i || u.j || u.i; say u.1
i = 1; j = 1; u.1 = 'x'; do 3; u.i = u.i || u.j; end; say u.1
t. = 'def'; k = 7; t.k = t.k || t.k; say t.7 t.8
v = 'v'; v = v || v; v = v v; v = v || ''; say v length(v)
w = 'w'; w = w || sub(); say w
x = 12; x = x || 3; say x + 1 (x == '123')
exit
f1: s = 'S'; return '!'
g: k = 2; return '+'
h: drop n.; return '-'
dropk: drop k; return '*'
sub: w = w || 'inner'; return '>'
