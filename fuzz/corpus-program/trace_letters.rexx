/* The other letters: A all clauses, C commands only, E, F and N nothing but
   the return codes of failing commands (F and N with the command's clause
   first), L labels only, O nothing */
trace a
call sub 'A'
trace c
call sub 'C'
trace e
call sub 'E'
trace f
call sub 'F'
trace l
call sub 'L'
trace n
call sub 'N'
trace o
call sub 'O'
exit
sub:
  'exit 0'
  'exit 2'
  return
