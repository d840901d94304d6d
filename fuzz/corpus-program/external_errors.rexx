/* Errors inside an external routine, seen by the caller */
call fails
say 'CALL after a failure: RC =' rc
say 'exit first:' fails('exit')
call fails                          /* an earlier EXIT does not hide this failure */
say 'again: RC =' rc
call syntaxerr
say 'syntax error in the file: RC =' rc
signal on error
call fails
say 'not reached'
error:
say 'ERROR trapped:' condition('D') 'RC =' rc 'line' sigl
signal on syntax
say fails()                         /* a failed function has no value */
say 'not reached'
syntax:
say 'SYNTAX trapped:' rc errortext(rc)
options halt_on_ext_call_fail
signal on syntax name halted
call fails
halted:
say 'with HALT_ON_EXT_CALL_FAIL:' condition('D')
say nosuchroutine()
