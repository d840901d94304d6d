/* Command input from stems and output and error to stems, REPLACE and
   APPEND, line ends, and the checks of element 0 */
address system 'printf "a\r\nb"' with output stem o.
say o.0 '['o.1']' '['o.2']'
address system 'printf "1\r2\n3\n\r4\r\n\n5\n"' with output stem o.
say o.0 o.1 o.2 o.3 o.4 '['o.5']' o.6
o.0 = 2; o.1 = 'keep1'; o.2 = 'keep2'
address system 'echo new' with output append stem o.
say o.0 o.1 o.2 o.3
address system 'echo out; echo err >&2' with output stem o. error stem e.
say o.0 o.1 '|' e.0 e.1
/* output and error to one stem: both in it, in the order written */
address system 'echo 1; echo 2 >&2; echo 3' with output stem both. error stem both.
say both.0 both.1 both.2 both.3
/* input from a stem, and the stem that is both input and output */
lines.0 = 3; lines.1 = 'cherry'; lines.2 = 'apple'; lines.3 = 'banana'
address system 'sort' with input stem lines. output stem sorted.
say sorted.0 sorted.1 sorted.2 sorted.3
address system 'sort' with input stem lines. output stem lines.
say lines.0 lines.1 lines.2 lines.3
address system 'cat' with input stem lines. output append stem lines.
say lines.0 lines.4 lines.6
/* an empty input stem gives an empty input; a command that reads nothing */
none.0 = 0
address system 'wc -l' with input stem none. output stem o.
say 'wc:' strip(o.1)
address system 'true' with input stem lines. output stem o.
say 'true:' rc o.0
/* the REPLACE output's element 0 is 0 before the command runs */
o.0 = 7
address system 'exit 1' with output stem o.
say 'replaced:' o.0
/* element 0 not a count */
call bad "x.0 = 'abc'", 'with input stem x.'
call bad "drop x.", 'with input stem x.'
call bad "x.0 = -1", 'with output append stem x.'
call bad "x.0 = 1.5", 'with input stem x.'
/* a count is any whole number */
c.0 = ' 2.0 '; c.1 = 'p'; c.2 = 'q'
address system 'cat' with input stem c. output stem o.
say 'count 2.0:' o.0 o.2
say 'settings afterwards:' address('I') '/' address('O')
exit
bad:
  signal on syntax
  interpret arg(1)
  interpret "address system 'echo never'" arg(2)
  say 'no error'
  return
syntax:
  say condition('D')
  return
