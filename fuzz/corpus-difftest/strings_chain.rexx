s = 'ab'
do 4; s = s || s; end
say s length(s)
t = ''
do i = 1 to 20; t = t || i || ','; end
say t
u.1 = 'x'; u.2 = 'y'; i = 1; j = 1
do 3; u.i = u.i || u.j; end
say u.1 u.2
j = 2
do 3; u.i = u.i || u.j || i; end
say u.1
v = 'q'; v = v v v; v = v'-'v; say v
w. = 'D'; k = 5; w.k = w.k || w.k; say w.k w.4
k = 'K'; z.k = ''; do n = 1 to 5; z.k = z.k n; end; say z.k '|'z.K'|'
x = 'abc'; x = x || substr(x, 2) || x; say x
