/* Safe mode refuses every function that reaches outside the interpreter:
   files opened for writing, the environment, processes, the current
   directory and memory outside the program's own blocks. A function added
   to this family belongs in the table. */
options arexx_bifs arexx_semantics
block = getspace(4)
n = 0
n = n + 1; expr.n = "beep(440)"; code.n = 95.1
n = n + 1; expr.n = "cd('/')"; code.n = 95.1
n = n + 1; expr.n = "chdir('/')"; code.n = 95.1
n = n + 1; expr.n = "directory('/')"; code.n = 95.1
n = n + 1; expr.n = "fork()"; code.n = 95.1
n = n + 1; expr.n = "popen('true')"; code.n = 95.1
n = n + 1; expr.n = "popen('true', 's.')"; code.n = 95.1
n = n + 1; expr.n = "putenv('TOLMAR_SAFE=1')"; code.n = 95.1
n = n + 1; expr.n = "putenv('PATH')"; code.n = 95.1
n = n + 1; expr.n = "rxfuncadd('f', 'm')"; code.n = 95.1
n = n + 1; expr.n = "storage(block, 'x')"; code.n = 95.1
n = n + 1; expr.n = "open('w', 'safe.out', 'W')"; code.n = 95.2
n = n + 1; expr.n = "open('w', 'safe.out')"; code.n = 95.2
n = n + 1; expr.n = "open('a', 'safe.out', 'A')"; code.n = 95.2
n = n + 1; expr.n = "value('PATH', 'x', 'ENVIRONMENT')"; code.n = 95.2
do i = 1 to n
  call try expr.i, code.i
end
/* Reading stays allowed; a file opened 'R' is opened for reading only */
say (directory() \== '') (getenv('PATH') \== '') export(block, 'ok') import(block) storage()
say open('r', 'safe_mode.rexx', 'R') writech('r', 'x') left(readln('r'), 2) close('r')
exit

try:
  parse arg expr, code
  signal on syntax name caught
  interpret 'r =' expr
  say 'NOT REFUSED:' expr
  return
caught:
  if .mn == code then say 'refused' left(expr, 36) .mn
  else say 'WRONG ERROR:' expr .mn condition('D')
  return
