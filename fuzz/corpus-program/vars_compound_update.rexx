/* c.t = c.t op e: the variable's own value, the stem's default, links */
c. = 5
t = 'k'
c.t = c.t + 1; c.t = c.t * 3
say c.t c.k c.other
n.1 = 999999999; n.1 = n.1 + 1; n.2 = ' 7 '; n.2 = n.2 * 2; n.3 = 10; n.3 = n.3 / 4
say n.1 n.2 n.3
i = 1; n.i = n.i - n.3; say n.1
do j = 1 to 3; w.j = 0; end
do 4; do j = 1 to 3; w.j = w.j + j; end; end
say w.1 w.2 w.3
call bump; call bump
say c.k c.z
drop c.k
signal on syntax
c.k = c.k + 1
say 'not reached'
syntax:
say 'error' rc
exit
bump: procedure expose c.
  u = 'z'
  c.k = c.k + 10; c.u = c.u + 1
  return
