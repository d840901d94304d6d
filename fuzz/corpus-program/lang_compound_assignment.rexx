x = 5; x += 2; say x
x -= 10; say x
x *= 3; say x
x //= 4; say x
x = 7; x %= 2; say x
x = 1; x /= 4; say x
x = 2; x **= 10; say x
s = 'a'; s ||= 'b'; say s
f = 1; f &= 0; say f
f |= 1; say f
f &&= 1; say f
a.1 = 2; a.1 **= 3; say a.1
i = 3; a.i = 1; a.i += 1; say a.3
s += 1
