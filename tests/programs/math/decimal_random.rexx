/* random decimal expressions through every quick shape (variables,
   literals, trees, updates of compounds, comparisons, prefix operators)
   at random NUMERIC DIGITS and FORM */
parse arg n seed
if n = '' then n = 2000
if seed = '' then seed = 1
call random , , seed
do k = 1 to n
  d = random(1, 20)
  numeric digits d
  if random(0, 3) = 0 then numeric form engineering
  else numeric form scientific
  a = num(); b = num(); c = num(); e = num()
  if c = 0 then c = 1.5
  s.1 = a; s.2 = b
  x = a + b
  y = a * b - c
  z = (a - b) / c
  w = safe(a, b, c, e)
  v = -a + +b
  s.1 = s.1 + b
  s.2 = s.2 * c
  t = a < b
  u = (a + b >= c) (a * b = c) (a \= b) (-a > b - c)
  line = d x y z w v s.1 s.2 t u
  if x + 0 == x then line = line 'same'
  say line
  numeric digits 40
end
exit
safe: procedure
  signal on syntax name bad
  return arg(1) / arg(2) + arg(3) * arg(4)
bad:
  return 'error' rc
num:
  numeric digits 40
  m = random(0, 99999)
  if random(0, 1) then m = m * 100000 + random(0, 99999)
  if random(0, 2) = 0 then m = m || random(0, 9999)
  p = random(0, length(m) + 2)
  if p > length(m) then r = m || copies('0', random(0, 2))
  else r = insert('.', m, p)
  if random(0, 7) = 0 then r = r'E'random(0, 16) - 8
  if random(0, 2) = 0 then r = '-'r
  if random(0, 20) = 0 then r = 0
  return r
