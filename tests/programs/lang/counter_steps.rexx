/* A counter stepped by a literal (v = v + k, v = v - k, v = k + v) gives
   what the arithmetic gives, at the edge of the digits too */
i = 0; do 5; i = i + 1; end; say i
j = 10; do 3; j = j - 4; end; say j
k = 7; k = 2 + k; say k
numeric digits 3
a = 998; a = a + 1; say a; a = a + 1; say a
b = -998; b = b - 1; say b; b = b - 1; say b
c = 5; c = c + 1000; say c
numeric digits 9
/* values that are no direct whole numbers */
d = ' 5 '; d = d + 1; say d
e = 1.5; e = e + 1; say e
f = '1E2'; f = f - 1; say f
g = 999999999; g = g + 1; say g
h = 12; h = h + '007'; say h
/* a counter that is not a number */
signal on syntax
x = 'abc'
x = x + 1
say 'not reached'
syntax:
say 'error' rc
