/* The traceback goes on through a CALL ON handler, the clause that raised
   the condition standing for the handler's call */
call on error name handler
call work
exit
work: procedure
  'exit 3'
  return
handler:
  x = abs('x')
