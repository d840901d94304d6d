/* ERROR and FAILURE from commands under CALL ON and SIGNAL ON, and the
   trace of commands under each TRACE setting */
call on error name on_error
call on failure name on_failure
'exit 2'
address command 'no-such-program-qq'
call off error
call off failure
/* only the condition of the return code's sign is looked at */
signal on failure name not_reached
'exit 1'
say 'positive rc under SIGNAL ON FAILURE only: no condition'
signal off failure
signal on error name trapped
'exit 4'
say 'not reached'
trapped:
say 'signalled' condition('C') condition('D') rc 'line' sigl
/* tracing */
call traced 'N'
call traced 'E'
call traced 'F'
call traced 'C'
call traced 'O'
exit
traced: procedure
  trace value arg(1)
  'exit 5'
  'true'
  address command 'no-such-program-qq'
  trace off
  say 'trace' arg(1) 'done'
  return
on_error: say 'error' condition('D') rc 'line' sigl; return
on_failure: say 'failure' condition('D') rc 'line' sigl; return
not_reached: say 'not reached'; exit 1
