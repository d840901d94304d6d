/* Non-numeric and non-logical operands name their value, the operator and the side */
call try "say 'a' + 1"
call try "say 1 * 'b'"
call try "x = 'q'; say 7 // x"
call try "say 2 ** 'p'"
call try "say -'c'"
call try "say + 'd'"
call try "x = 2; say x & 1"
call try "x = 1; y = 'yes'; say x | y"
call try "say \ 3"
call try "x = 1.0; if x then nop"
call try "select; when 5 then nop; end"
call try "do while 'w' || 1; end"
call try "do until 2 + 0; end"
call try "do i = 'z' to 3; end"
call try "do i = 1 to 'x'; end"
call try "do i = 1 by 'y'; end"
call try "say 1e9999999999 + 1"
exit
try:
  signal on syntax
  interpret arg(1)
  return
syntax:
  say condition('D')
  return
