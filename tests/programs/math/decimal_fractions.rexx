/* decimal fractions: results kept as numbers must read back as the texts
   the arithmetic makes, whatever reads them and whenever */
a = 1.50; b = '0.0175'; c = ' 12.5 '
say a + 0 (a - 1.50) (a * 2) (a / 3) (b * 10000) (c + 0) (c * 1)
say 0.1 + 0.2 (1 / 3) (2 / 3) (10 / 4) (1 / 8) (100 / 7) (-a) (+c) (- -a)
/* results read by text: strict and normal comparison, LENGTH, concatenation, tails */
r = a * 2
say (r == 3) (r = 3) (r == '3.00') length(r) r || '|' (r + 0 == 3.00)
s.r = 'tail'; t = 3.00
say s.t s.3 symbol('s.3') r
/* results changed in place as text: appended to, cut by PARSE, overwritten */
g = 1.5 * 3; g = g || '0'; say g g + 1
g = 2.5 * 2.5; parse var g w '.' g; say w g g + 0
g = 0.1 * 3; parse value 'abc' with g; say g
g = 12.25 / 0.5; g = g g; say g
k = 1.25; k = k * 2; s.k = 'x'; say s.2.50 k
/* exponents and the switch to exponential notation, both forms */
say 1E3 + 1 (1E8 * 10) (0.000001 * 1) (0.0000001 * 1) (1.5E-7 * 2) (123456789 * 100)
numeric form engineering
say 1E8 * 10 (0.0000001 * 3) (12345.6 * 1E6)
numeric form scientific
/* a result made at one precision and read at another keeps its text */
numeric digits 16
p = 12345.67 * 0.921437
q = 1 / 3
numeric digits 9
say p q p + 0 q + 0 (p = 11375.64563379) (q = 0.333333333)
/* rounding, carries, operands longer than DIGITS */
numeric digits 5
say 9.9999 + 0.0001 (99999.5 + 0) (1.23456 + 0) (0.99995 * 1) (2 / 3) (12345.5 - 0.5)
numeric digits 9
/* FUZZ */
numeric fuzz 2
say (1.0000001 = 1) (1.2345678 = 1.2345679) (0.35 < 0.351) (1.2345 > 1.2344)
numeric fuzz 0
say (1.0000001 = 1) (0.35 = 0.350) (0.35 == 0.350) (0.35 < 0.351) (-0.5 < -0.25) (0 = 0.00)
/* loops with decimal steps and decimal bounds */
x = 0
do i = 0.5 to 2.5 by 0.25; x = x + i; end
say x i
do i = 1.5 to -1 by -0.75; call charout , i' '; end
say
/* built-in functions reading results */
say format(r, , 1) trunc(2 / 3, 4) abs(-1.5 * 2) sign(-0.25 + 0.1) max(1.5 * 2, 2.99) min(0.1 + 0.2, 0.31)
say datatype(1.5 * 2, 'N') datatype(1.5 * 2, 'W') word('a b c d', 1.5 * 2) substr('abcdef', 0.5 * 4)
/* integer division and power stay with the digit strings */
say 7.5 % 2 (7.5 // 2) (1.5 ** 3) (2.5 ** -1)
/* LOSTDIGITS and errors */
numeric digits 5
signal on lostdigits
y = 1.234567 + 1
say 'not here'
lostdigits:
say 'lostdigits' condition('D')
numeric digits 9
signal on syntax
z = 1.5 / 0
say 'not here'
syntax:
say 'syntax' rc
