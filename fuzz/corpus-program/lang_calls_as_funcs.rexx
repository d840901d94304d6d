/* With CALLS_AS_FUNCS, CALL takes a parenthesised argument list, in the
   program and in INTERPRET strings. */
call f(1, 2)
say result
interpret 'call f(3, 4)'
say result
exit
f: return arg() arg(1) arg(2)
