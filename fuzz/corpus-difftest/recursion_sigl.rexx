say fact(12) result
call fib 10
say result
signal on syntax
say deep(5)
exit
fact: procedure
  arg n
  if n <= 1 then return 1
  return n * fact(n - 1)
fib: procedure
  arg n
  if n < 2 then return n
  call fib n - 1; a = result
  call fib n - 2
  return a + result
deep: procedure
  arg n
  if n = 0 then return 1 + 'x'
  return deep(n - 1)
syntax:
  say 'SYNTAX' rc 'at' sigl condition('D')
  say sourceline(sigl)
