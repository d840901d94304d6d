/* ERRORTEXT and SOURCELINE with each form of argument, and their errors */
signal on syntax
say errortext(16)
say errortext(40.11)
say errortext('40.11', 'S')
say errortext(0.3, 'n')
say errortext(99)
say '['errortext(40.2)']'
say sourceline()
say sourceline(2)
call try "errortext('1.2.3')"
call try "errortext(-1)"
call try "errortext(4.5.)"
call try "errortext(16, 'X')"
call try "sourceline(0)"
call try "sourceline(999)"
call try "sourceline(1, 2)"
exit
try:
  interpret 'x =' arg(1)
  return
syntax:
  say condition('D')
  signal on syntax
  return
