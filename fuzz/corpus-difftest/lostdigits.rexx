signal on lostdigits
numeric digits 3
a = 1.23456
b = a + 0
say 'no' b
exit
lostdigits:
say 'LOSTDIGITS at' sigl condition('D') condition('C')
numeric digits 9
say a + 0
