/* A non-numeric operand of arithmetic is error 41.0 and a value that is not
   0 or 1 where a truth value is needed is 34.0, whatever the operand's kind,
   the operator or the side; only STRICT_ANSI names the context (34.1-34.6)
   for literals and variables. Each line: RC, .MN, CONDITION('E') and
   CONDITION('D'). */
call try "say 'a' + 1"
call try "say 1 * 'b'"
call try "x = 'q'; say 7 // x"
call try "s. = 'r'; k = 2; say s.k - 1"
call try "say left('f', 1) / 2"
call try "say 2 ** 'p'"
call try "say 2 ** 1E1000000000"
call try "say 1e9999999999 + 1"
call try "say -'c'"
call try "x = 'd'; say + x"
call try "do i = 'z' to 3; end"
call try "do i = 1 to 'x'; end"
call try "do i = 1 by 'y'; end"
call try "do i = 1 to 3; i = 'v'; end"
call try "x = 'n'; say x < 1 + x"
call try "x = 2; say x & 1"
call try "x = 1; y = 'yes'; say x | y"
call try "say \ 3"
call try "say 1 && 'x' || 1"
call try "x = 1.0; if x then nop"
call try "if 1 + 1 then nop"
call try "select; when 5 then nop; end"
call try "do while 'w' || 1; end"
call try "do until 2 + 0; end"
call try "if 'abc' then nop"
say '-- STRICT_ANSI'
call try "options 'STRICT_ANSI'; x = '01'; if x then nop"
call try "options 'STRICT_ANSI'; y = 'yes'; say 1 & y"
call try "options 'STRICT_ANSI'; if 1.0 then nop"
call try "options 'STRICT_ANSI'; x.1 = 2; do while x.1; end"
call try "options 'STRICT_ANSI'; if 1 + 1 then nop"
exit
try:
  signal on syntax
  interpret arg(1)
  say 'no error:' arg(1)
  return
syntax:
  say rc .mn condition('E') '"'condition('D')'"'
  return
