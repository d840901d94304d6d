/* Long results used again by later operations, in both forms and after DIGITS changes */
numeric digits 60
a = 1/3; b = a * 3; c = -a - a; d = 2**100; e = d / 7; f = 1e50 + 0; g = 123456789012345678901234567890123456789012345 * 1000
say a b c
say d e f g
say f + 1 f * 2 (f > g) (g = g * 1) (a < b)
numeric form engineering
h = g * 1e10; i = -e / 1e40
say h i h + 0 i * 1
numeric form scientific
numeric digits 50
j = e + 0; k = a + b
say j k
numeric digits 9
say a + 0 b + 0 e * 1
say g // 7
