/* BEEP, CRYPT and POPEN */
say '['beep(37)']['beep(32767, 60000 - 59999)']['beep(440, 1)']'
call try "beep(36)"
call try "beep(32768)"
call try "beep(440, 0)"
call try "beep(440, 60001)"
call try "beep(440.5)"
call try "beep()"
/* CRYPT hashes with crypt(3): never the text itself */
h = crypt('secret', 'ab')
say h length(h) (h == crypt('secret', 'ab')) (h \== crypt('secreT', 'ab'))
call try "crypt('secret', 'a b')"
call try "crypt('secret', 'a$')"
call try "crypt('secret', '')"
call try "crypt('secret')"
/* POPEN: the stem gets the output in order, whatever is queued already and
   whichever queue is current; without a stem the lines are pushed onto the
   current queue, the last line on top */
queue 'waiting'
say popen('printf "one\ntwo\r\nthree"', 'out') out.0 out.1 out.2 out.3 queued()
say popen('exit 3', 'e.') e.0
say popen('echo x', 'lower') lower.0 lower.1
old = rxqueue('create', 'POPENQ'); call rxqueue 'set', 'POPENQ'
say popen('echo in q2', 'q.') q.0 q.1 queued()
say popen('echo a; echo b') queued()
pull l1; pull l2; say l1 l2 queued()
call rxqueue 'set', 'SESSION'
say popen('printf ""', 'none') none.0 queued()
signal on error
/* SIGNAL ON ERROR leaves as the command ends: the stem is not filled */
call popen 'exit 5', 'err'
say 'not reached'
error:
say 'ERROR trapped:' rc condition('D') err.0
pull line; say line queued()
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
