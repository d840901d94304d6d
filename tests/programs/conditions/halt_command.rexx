/* HALT from a real signal (SIGHUP sent by a command to the interpreter):
   CALL ON HALT runs the handler at the next clause; a HALT during the
   handler runs it again once the first one returns */
trace off
call on halt name stop
count = 0
'kill -HUP $PPID'
say 'after the command'
say 'count' count
exit
stop:
count = count + 1
say 'handler' count condition('C') condition('D') condition('I') condition('S') 'sigl' sigl
if count = 1 then 'kill -HUP $PPID'
say 'handler' count 'returns'
return
