/* CALL ON ERROR: the handler runs after the command clause, sees RC, and
   the program goes on after the command; the trap stays on. A failing
   command inside the handler does not call it again. */
trace off
call on error
'exit 3'
say 'after first, rc' rc
'exit 5'
say 'after second, rc' rc
call off error
'exit 6'
say 'trap off, rc' rc
exit
error:
say 'handler: rc' rc 'sigl' sigl condition('C') '['condition('D')']' condition('I') condition('S') condition('E')
'exit 9'
say 'inside handler rc' rc
return
