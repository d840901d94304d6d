/* SIGL after calls from the same line, after the program changed or dropped it,
   and when a routine exposes its caller's SIGL */
call a; say 'same line' sigl; call a; say 'again' sigl
sigl = 'mine'
call a
say 'after assignment' sigl
drop sigl
call a
say 'after drop' sigl
call b
say 'after b' sigl
say f(3) sigl
say f(3) sigl
exit
a: return
b: procedure
  call a
  say 'in b' sigl
  call c
  say 'in b after c' sigl
  return
c: procedure expose sigl
  sigl = 'set in c'
  call a
  say 'in c' sigl
  return
f: procedure
  arg n
  if n < 1 then return sigl
  return f(n - 1)
