/* Spins until a HALT arrives; with the argument "trap" a SIGNAL ON HALT
   trap takes it, otherwise the program ends with error 4. The line that
   says "ready" also spins, so the HALT is reported on one line whenever
   it arrives. */
parse arg how
if how = 'trap' then signal on halt name stop
say 'ready'; spin: signal spin
stop:
say 'stopped by' condition('C') 'from' condition('D') 'at line' sigl
exit 3
