/* s.t = s.t || x and s.t = s.t x append to the compound in place; every
   other holder of the old value keeps it */
s. = 'dflt'
s.1 = ''
do i = 1 to 5
  s.1 = s.1 || i
end
say s.1
/* the default value is not changed through its stem */
s.2 = s.2 || '!'
say s.2 s.3
/* a copy taken between steps, a tail variable, a blank append */
k = 'x'
s.k = 'a'
c = s.k
s.k = s.k 'b'
s.k = s.k || 'c'
say s.k '/' c
/* the right operand changes the tail: the new tail is assigned */
j = 1
t.1 = 'one'
t.2 = 'two'
t.j = t.j || bump()
say j t.1 '/' t.2
/* unset: NOVALUE reads the name */
u.5 = u.5 || 'z'
say u.5
/* a number held directly, then grown to a long string */
n.1 = 12
n.1 = n.1 || 3
n.1 = n.1 + 1
do 100
  n.1 = n.1 || 'ab'
end
say length(n.1) left(n.1, 5)
/* longer chains of ||, blank and abuttal, from the stem's default on */
g. = ''
r = 'north'
do i = 1 to 3
  g.r = g.r || 'f' || i || ','
  s.k = s.k 'x' i
  s.3 = s.3'<'i'>'
end
say g.r '/' s.k '/' s.3 '/' g.south
/* a copy taken between steps keeps its value; the value as an operand */
c = g.r
g.r = g.r || '|' || g.r
say c '/' g.r
/* a right operand that changes the tail: the old value goes to the new tail */
j = 1
t.j = t.j || '[' || bump() || ']'
say t.1 '/' t.2
/* a right operand that fails leaves the compound as it was */
signal on syntax name failed
s.k = s.k || 'y' || (1 / 0) || 'z'
failed:
say s.k
exit

bump:
  j = 2
  return '+'
