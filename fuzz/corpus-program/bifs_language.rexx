/* ARG, SYMBOL, VALUE, POOLID, SOURCELINE, DATATYPE, RANDOM with a seed */
call r 1, , 3
say symbol('X') symbol('x') symbol('1abc') symbol('.x') symbol('a b')
x = 5
say symbol('X') symbol('x') value('x') value('X', 7) x
say value('TOLMAR_TEST_VAR', , 'ENVIRONMENT') value('TOLMAR_TEST_VAR', 'new', 'SYSTEM'),
    value('TOLMAR_TEST_VAR', , 'ENVIRONMENT')
say poolid() sourceline() sourceline(1)
say datatype(' 12 ') datatype('') datatype('1 0000', 'B') datatype('ab c', 'X')
say random(1, 10, 7) random(1, 10) random(1, 10)
say digits() form() fuzz()
numeric digits 20
say digits()
exit
r:
  say arg() '['arg(2)']' arg(2, 'O') arg(3, 'E') '['arg(4)']' arg(1) poolid()
  return
