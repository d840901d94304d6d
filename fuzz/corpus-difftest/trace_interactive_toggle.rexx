/* TRACE ?R pauses after each clause: ENTER continues, "=" executes the
   clause again, other lines are run, TRACE 2 lets two pauses pass, TRACE
   -1 also hides the next clauses, and TRACE ? ends the pauses while the
   clauses are still traced */
trace ?r
n = 1
say 'n is' n
n = n + 1
say 'a'
say 'b'
say 'c'
say 'd'
say 'e'
say 'n' n
say 'f'
say 'g'
