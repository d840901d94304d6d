/* Counted loops whose body calls routines with pools of their own */
s = ''
do i = 1 to 3; call q; s = s i; end
say s i
call r 2
exit
q: procedure; i = 100; return
r: procedure; arg n
  t = ''
  do i = 1 to n; t = t i; if n > 1 then call r n - 1; end
  say n t i
  return
