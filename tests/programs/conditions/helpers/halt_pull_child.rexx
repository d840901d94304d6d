/* Waits in PULL with a CALL ON HALT trap: the HALT that interrupts the wait
   runs the handler once the line has been read, and the line is kept whole. */
call on halt name caught
say 'ready'
pull line
say 'after pull <'line'>'
exit
caught:
say 'handler' condition('C') condition('D') condition('I') 'line' sigl
return
