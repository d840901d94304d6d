/* A result's text is the one of the NUMERIC DIGITS and FORM in force when
   the arithmetic ran, however late it is first read: after the settings
   change, after a routine that set them returns, through PARSE, VALUE,
   INTERPRET, string functions and strict comparison */
say f() g() h()
x = f(); say x length(x) (x == '0.667')
call f; say result
y = k(); say y
z.1 = f(); parse var z.1 p; say p
say value('Q', f()) q
numeric form engineering; e = 1e6 * 1; e2 = 12345678 * 100; e3 = 12345 * 10000; numeric form scientific
parse var e pe; say pe e2 e3 (e == '1E+6') (e2 == '1.23456780E+9') length(e3) substr(e3, 4)
numeric digits 5; m = 2/3; numeric digits 9; trace i; n = m; trace o; say n
numeric digits 4; v = 1.23456 + 0; numeric digits 9; interpret 'w = v'; say w
say sums()
numeric digits 5
a = 12345 * 10; b = 99999 + 1; c = 1e-7 * 10
numeric form engineering
d = 12345 * 10; e = 99999 + 1; g = 1e-11 * 1
numeric form scientific
numeric digits 9
say a b c d e g
say length(a) length(d) (d == '123.45E+3') reverse(e) left(g, 3) (a = d) (a + 0) (d + 0)
numeric digits 3
b = 2 / 3; c = 1.005 * 1
numeric digits 9
say b c length(b) b * 3 (b == 0.667)
exit
f: numeric digits 3; return 2/3
g: numeric form engineering; return 1e7 * 3
h: procedure; numeric digits 2; a = 99 + 1; return a
k: numeric digits 20; return 1/3 + 0
sums: numeric digits 5; t = 0; do i = 1 to 7; t = t + 1/7; end; return t
