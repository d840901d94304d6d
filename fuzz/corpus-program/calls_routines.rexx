call sub 1, 2
say result
say sq(4) sq(sq(2))
call noresult
say result
call sub 5
say result
say fact(10)
exit
sub: parse arg a, b
  if b = '' then b = 0
  return a + b
sq: parse arg n
  return n * n
noresult: return
fact: procedure
  arg n
  if n <= 1 then return 1
  return n * fact(n - 1)
