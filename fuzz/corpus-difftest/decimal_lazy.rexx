numeric digits 5
a = 123.456 + 0
numeric digits 9
say a length(a) (a == 123.46)
numeric form engineering
b = 12345 * 100000
numeric form scientific
say b length(b) substr(b, 1, 4)
numeric digits 3
c = 1.23456 * 1; d = 7 / 3
numeric digits 12
say c d c + d
numeric digits 9
e = 10 / 4; f = 2.50 * 1; g = 0.1 * 10; h = 1.000 - 0.5
say e f g h e == f (g == 1) (g = 1) h length(h) datatype(h, 'W') (e // 1)
