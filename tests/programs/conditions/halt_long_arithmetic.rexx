/* A signal that arrives during one long product, quotient or power is
   delivered as HALT inside it, not after it: at ten million digits the
   product takes about half a second, the quotient and the power more than
   a second, and the signal comes after a tenth of one */
numeric digits 10000000
a = 1 / 7
b = 1 / 3
call try 'x = a * b'
call try 'x = a / b'
call try 'x = 3 ** 999999999'
exit
try:
  signal on halt
  '(sleep 0.1; kill -TERM $PPID) &'
  interpret arg(1)
  say 'not halted:' arg(1)
  return
halt:
  say 'halted:' arg(1) condition('C') condition('D') 'at line' sigl
  return
