/* The other letters: A all clauses, C commands only, E and N nothing but
   failing commands (N with the clause), L labels only, O nothing */
trace a
call sub 'A'
trace c
call sub 'C'
trace e
call sub 'E'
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
