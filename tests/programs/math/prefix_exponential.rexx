/* Prefix + and - on a number whose text is exponential keep it so: the
   result is formatted as any arithmetic result is, the second time through
   a clause as the first */
s.1 = 0.3333; s.2 = 1 + 33333333333333333333333333333333333333; s.3 = 1E+10 * 1; s.4 = 1.2E3 * 1
do i = 1 to 4
  x = -(-(s.i)); y = -s.i; z = +s.i
  say x y z (x + 0)
end
a = 0.5; b = 12345 * 100000
do i = 1 to 2
  if i = 1 then v = a; else v = b
  w = -(-v); say w (+v) (-v)
end
numeric digits 3
c.1 = 0.5; c.2 = 1200 * 1; c.3 = 12 * 1
do i = 1 to 3
  say -c.i (+c.i) (-(-c.i) * 1)
end
