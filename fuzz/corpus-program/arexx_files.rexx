/* ARexx files by logical name: open modes, reads, writes, SEEK, SHOW, and
   the names that are not open */
options arexx_bifs arexx_semantics
f = '/tmp/tolmar-arexx-files-'getpid()'.txt'
say show('F')                                  /* the standard streams, in table order */
say open('log', f, 'W') open('log', f, 'W') show('F', 'log') show('f')
say writeln('log', 'first') writech('log', 'a'||'00'x||'b') writeln('log', '')
say writeln('log', 'crlf'||'0d'x) writeln('log', copies('x', 2500)) writech('log', 'tail')
say close('log') close('log') show('F', 'log') show('F',, ',')
say open('log', f, 'R')                        /* the same name opens again */
say readln('log') c2b(readln('log')) readln('log') length(readln('log'))
say length(readln('log')) length(readln('log')) length(readln('log')) readln('log') eof('log')
say '['readln('log')']' eof('log') '['readch('log')']' '['readch('log', 5)']'
say seek('log', 0, 'B') readch('log', 5) readch('log') seek('log', -4, 'e') readch('log', 1000000)
say seek('log', 2, 'B') seek('log', 1) readch('log', 2) seek('log', -100, 'C')
say seek('log', 0, 'b') writech('log', 'F') seek('log', 0, 'B') readln('log')  /* R opens for update */
say close('log') open('app', f, 'A') writeln('app', 'more') close('app')
say open('in', f, 'r') seek('in', -5, 'E') readln('in') close('in')
say open('w', f, '') close('w') open('r', f, 'R') '['readch('r')']' eof('r') close('r')
say open('d', '/tmp', 'R') open('x', '/nonexistent-dir/x', 'W') open('y', f'.missing', 'R') open('z', f||'00'x, 'W') open('', f, 'W') close('')
say writeln('STDOUT', 'to standard output') writech('STDERR', 'to standard error') writeln('STDERR', '')
say close('STDOUT') show('F')
say 'SAY still writes'
'rm -f' f
call try "readln('nope')"
call try "eof('log')"
call try "writech('gone', 'x')"
call try "seek('STDIN', 'x')"
call try "seek('STDIN', 0, 'X')"
call try "readch('STDIN', 0)"
call try "readch('STDIN', 'a')"
call try "open('q', f, 'X')"
call try "show('G')"
call try "show()"
call try "writeln('STDERR')"
exit

try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
