/* Argument errors of the queue functions */
call try "x = rxqueue()"
call try "x = rxqueue('C', 'a', 'b', 'c')"
call try "x = rxqueue('')"
call try "x = rxqueue('X')"
call try "x = rxqueue('G', 'a')"
call try "x = rxqueue('D')"
call try "x = rxqueue('S')"
call try "x = rxqueue('S', '')"
call try "x = rxqueue('T')"
call try "x = rxqueue('t', 5)"
call try "x = rxqueue('C', 'SeSsIoN')"
call try "x = dropbuf('x')"
call try "x = dropbuf(1.5)"
call try "x = dropbuf(1, 2)"
call try "x = queued(1)"
call try "x = makebuf(1)"
call try "x = desbuf(1)"
call try "x = buftype(1)"
call try "options strict_ansi; x = rxqueue('T', 1)"
call try "options nobuffers; x = makebuf()"
call try "options nomakebuf_bif; x = makebuf()"
exit
try:
  signal on syntax
  interpret arg(1)
  say 'no error:' arg(1)
  return
syntax:
  say rc':' condition('D')
  return
