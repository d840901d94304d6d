/* A subroutine without PROCEDURE reads its caller's variables: at every
   depth of a recursion whose levels made them in different orders, and
   in callers whose pools hold the same names, linked to their caller's
   variable or not. */
call walk 3
outer = 'outer'
call exposing
call hiding
call exposing
say 'outer is' outer
exit
walk: procedure
  parse arg n
  if n // 2 = 0 then do; x = 'x'n; y = 'y'n; end
  else do; y = 'y'n; x = 'x'n; end
  if n > 0 then call walk n - 1
  call show
  return
show: say n x y
  return
exposing: procedure expose outer
  call tell
  outer = outer'+'
  return
hiding: procedure
  outer = 'local'
  call tell
  return
tell: say 'tell' outer
  return
