/* TRACE operands and the TRACE() function: only the first letter counts,
   "?" toggles interactive tracing, bad letters and numbers are errors */
signal on syntax
trace 'Results'
say trace()
trace Off
say trace() trace('i') trace('n') trace('?o') trace('?n') trace('??r') trace('?n') trace()
call sub
say 'caller keeps' trace()
call try 'trace x'
call try 'trace 1.5'
call try "x = trace('?')"
call try "x = trace('Q')"
call try "x = trace(1, 2)"
exit
sub:
  trace a
  return
try:
  interpret arg(1)
  say 'no error'
  return
syntax:
  say condition('D')
  signal on syntax
  return
