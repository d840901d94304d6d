/* TRACE ?R pauses after each clause: ENTER continues, "=" executes the
   clause again, other lines are run, TRACE 2 lets two pauses pass, TRACE
   -1 also hides the next clause, and TRACE OFF ends it */
trace ?r
n = 1
say 'n is' n
n = n + 1
say 'a'
say 'b'
say 'c'
say 'd'
say 'e'
say 'n at the end' n
