/* RANDU: a seeded generator of its own, rounded to NUMERIC DIGITS */
options arexx_bifs
a = randu(1); b = randu()
say a b (a \= b) (randu(1) = a)
say randu(-1) randu(4294967297 - 4294967296)
numeric digits 4
say randu(1)
call try "randu('x')"
call try "randu(1, 2)"
exit
try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
