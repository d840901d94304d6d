/* RC and .RS after commands: .RS is 1, 0 (or -1) by the sign of the return code */
'exit 3'
say rc .rs
'true'
say rc .rs
call on error
'exit 2'
say 'after' rc .rs
exit
error: say 'error' rc .rs condition('D'); return
