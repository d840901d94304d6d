list = 'p q  r'
p = 1; q = 2; r = 3
drop (list)
say p q r list
x = 1; drop x; say x
x = 'v'; upper x; say x
y.1 = 'low'; upper y.1; say y.1
