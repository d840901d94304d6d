/* Safe mode refuses every command: clauses, ADDRESS with a command and
   functions run as commands */
call try "'echo x'"
call try "address system 'echo x' with output stem o."
call try "address rexx 'x'"
call try "x = true()"
say 'settings still allowed:' address('O')
exit
try:
  signal on syntax
  interpret arg(1)
  say 'no error:' arg(1)
  return
syntax:
  say condition('D')
  return
