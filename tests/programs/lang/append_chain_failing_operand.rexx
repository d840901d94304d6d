/* A chain on its own target whose operand fails after others were
   evaluated: the error is raised, the target keeps its value, and the
   operands evaluated before are released */
t. = 'd'
s = 's'
do i = 1 to 3
  call compound i
  call simple i
end
say t.1 t.2 t.3 s
exit
compound:
  signal on syntax
  arg n
  t.n = t.n || (99999 ** 2) || -('+')
  return
simple:
  signal on syntax
  arg n
  s = s || (n * 1.5) || t.n || (1 / 0)
  return
syntax:
  say 'SYNTAX' rc 'at' sigl
  return
