/* arguments of internal routines: values as passed, omitted ones, more
   than eight, and every kind of template after PROCEDURE */
x = 'abc'
call keep x
say x
say two(7,, 'Mixed Case')
say many(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
say five(1, 2, 3, 4, 5)
say up(' a b ', 12)
k = 5
call setk 9
say k
say words3('one two three', 4)
say stem('v')
say big(123456789012, -5, 1e3)
say interp('hello', 'world')
exit
keep: procedure
  parse arg y
  y = y || 'def'
  return
two: procedure
  parse arg a, bb, c, d
  return '['a']['bb']['c']['d']' arg() arg(2, 'O') arg(3, 'E') arg(4, 'E')
many: procedure
  parse arg a, b, c, d, e, f, g, h, i, j
  return a j arg() arg(10) arg(9, 'E') arg(11, 'O')
five: procedure
  parse arg a, b, c, d, e
  return a b c d e
up: procedure
  arg a, b
  return '['a']' b
setk: procedure expose k
  parse arg k
  return
words3: procedure
  parse arg first rest, n
  return '['first']['rest']' n
stem: procedure
  parse arg s.
  return s.1 s.zz
big: procedure
  parse arg a, b, c
  return a b c (a + 1) arg(1) arg(3)
interp: procedure
  interpret 'parse arg p, q'
  return q p arg(1)
