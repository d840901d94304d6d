numeric digits 30
x = 999999999999999999
say x + x x * 10 x * x
y = 123456789012345678; say y + 1
