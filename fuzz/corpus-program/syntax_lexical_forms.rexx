/* lexical forms: each line's result follows from the language */
say 'a' 'b'; say 'a''b'; say 'a'"b"
say '41 42'x '0100 0001'b ''x'|'
say 1e2 1E+2 1.5e-1 1e5x
x = 'ab' ,
  'cd'
say x
say 1 /* spans
two lines */ + 2
say 5--3 is a comment
say '/* not a comment */' "-- nor this"
say .line
n = 1; n += 2; n *= 5; n -= 1; n //= 5; say n
s = 'x'; s ||= 'y'; s ||= 1 + 1; say s
b = 1; b &= 0; say b; b |= 1; say b; b &&= 1; say b
p = 2; p **= 3; p /= 4; p %= 1; say p
a.1.2 = 'c12'; i = 1; say a.i.2 a.1.2
say (1 + 2)(3) 'x'y
y = 'Y'; say 'x'y
say -2 ** 2 2 ** 3 ** 2
