/* A function found nowhere runs as a program of its name in lower case,
   without a shell; its output is the value */
say printf('%s-%s\n', 'a b', '$HOME') rc
say '['echo('one', , 'two   ')']'
say seq(3) rc
x = false(); say '<'||x||'>' rc
call test '-d', '/'
say 'call:' rc result
call notfound "x = no_such_program_qq()"
call notfound "x = sh('-c', 'exit 127')"
call notfound "options noext_commands_as_funcs; x = true()"
call notfound "options strict_ansi; x = true()"
exit
notfound:
  signal on syntax
  interpret arg(1)
  say 'no error'
  return
syntax:
  say condition('D')
  return
