/* LOSTDIGITS from operands held as small numbers, checked at the DIGITS of
   the operation */
w = 1.23456 + 0
numeric digits 3
call try 'a = 1.23456; b = a + 0'
call try 'b = w + 0'
call try 'b = w * w'
call try 'c = 1.2; b = c + w'
call try 'a = 1.20000; b = a + 0'
call try 'a = 120000; b = a * 1'
call try 'a = 123400; b = a - 1'
call try 'a = 0.00012345; b = a / 1'
call try 'k = 1; s.k = 9.8765; b = 1 + s.k'
call try 'a = 99.94; b = a + 0'
call try 'b = 2 ** 10'
call try 'b = 1.2345 ** 1'
call try 'b = 10 // 7.777'
call try 'b = 5555 % 1'
exit
try:
  signal on lostdigits
  interpret arg(1)
  say left(arg(1), 36) '->' b
  return
lostdigits:
  say left(arg(1), 36) '-> LOSTDIGITS' condition('D') 'at' sigl
  return
