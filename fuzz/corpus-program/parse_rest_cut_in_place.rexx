/* PARSE VAR x w x: the variable's own string is cut down in place;
   every other holder of the old string keeps it */
s = 'alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima'
copy = s
n = 0
out = ''
do while s <> ''
  parse var s w s
  n = n + 1
  out = out || left(w, 1)
end
say n out '['copy']'
/* numbers: a cut that leaves a decimal is read afresh, a plain whole number is one */
r = 'x 2.50 1'
if r = 0 then say 'no'
parse var r . r
parse var r r2 r
say r + 1 r2 + 1 r * 2
q = 'x 2.50'
if q = 0 then say 'no'
parse var q . q
say q + 1
/* word positions remembered for the old text are not reused */
t = 'one two three four five six seven eight nine ten eleven twelve'
say word(t, 3) words(t)
parse var t . t
say word(t, 3) words(t) wordindex(t, 2)
/* the same string in two variables: neither is cut in place */
a = 'p q r s t u v w x y z aa bb cc dd ee ff gg hh ii jj kk ll mm nn'
bb = a
parse var a . a
say '['bb']'
say '['a']'
/* an argument of a call still sees its string */
say keeps(a)
/* the last piece is not the rest: the first target is the source */
c = 'first second third'
parse var c c d
say '['c'] ['d']'
/* a pattern after the last target: the source is read to the end */
e = 'key=value;more'
parse var e k '=' e ';' f
say k e f
/* a long string cut to a short tail */
g = copies('word ', 200) || 'end'
do while words(g) > 1
  parse var g . g
end
say '['g']' length(g)
exit

keeps: procedure
  parse arg v
  x = v
  parse var x . x
  return '['v'] [' || x || ']'
