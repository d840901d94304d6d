/* whole-number arithmetic and its edges against the decimal results */
x = 12345
do 3; x = (x * 75 + 74) // 65537; end
say x
a = 999999999; b = 7; c = -7
say a + 1 a * 2 (a + 1) // 7 a - (a + 1) b / 2 c / 7 c // 2 c % 2 (-b) ** 3 2 ** -1 b ** 0
say 123456789 * 9 ((123456789 * 9) % 10) (-a - 1)
t = ' 12 '; u = '007'; v = '1E2'; w = '3.0'
say t + 1 u * 2 v + 0 w * 2 (t + u) // 5
if t + 1 = 13 then say 'eq' t + 1
if a + 1 > a then say 'gt'
if (a // 3) = 0 & b // 3 = 1 then say 'both'
numeric digits 5
p = 99999
say p + 1 p * p 12345 + 0 (p + 1) - 1
numeric digits 20
say 999999999999999999 + 1 99999999999 * 99999999999
numeric digits
signal on syntax
z = 0
y = (b + 1) // z
say 'not here'
syntax:
say 'syntax' rc 'line' sigl
