trace i
a = 1.5 + 2
b = a * 3 / 2
c = b // 1 || 'x'
numeric digits 5
d = 1/3
trace r
e = d + 1
s = 'x'; s = s || s
s.1 = 'y'; i = 1; s.i = s.i || 'z'
