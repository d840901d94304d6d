/* A runaway recursion of function calls inside expressions, whose levels
   cost more native stack than a CALL's, ends in error 11 as well */
signal on syntax
say d()
exit
d: procedure
  return x d() + 1
syntax: say 'trapped' rc condition('D'); exit 0
