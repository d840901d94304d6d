/* The rest of a long string cut from its front word by word keeps its
   bytes in place: every later use of the variable sees exactly the rest */
s = copies('ab ', 40) || 'tail'
parse var s w s
parse var s w s
say length(s) left(s, 6) right(s, 4) w
/* built-ins, whole or by their fast forms, and a comparison */
say (reverse(s) = reverse(copies('ab ', 38) || 'tail')) translate(left(s, 5)) pos('tail', s)
say substr(s, 4, 2) word(s, 39) words(s) (s == copies('ab ', 38) || 'tail')
/* a compound tail and an internal routine's argument */
k.s = 'found'
say k.s show(s)
/* appending to the cut value, past its string's room and within it */
t = s
drop t
s = s || '!'
say length(s) right(s, 6)
s = s || copies('z', 500)
say length(s) substr(s, 112, 4) right(s, 2)
/* a cut that is not the rest of the string: the byte after it is replaced
   by the end of the text and nothing else sees the difference */
u = copies('cd ', 40) || 'end'
parse var u . u 100
say length(u) '['right(u, 4)']' (u || 'x' == copies('cd ', 32) || 'x')
v = copies('gh ', 40) || 'end'
parse var v . ' ' v 'end'
say length(v) '['right(v, 4)']'
/* the cut value assigned a short text, then cut again */
x = copies('ef ', 30)
parse var x . x
parse value 'one two' with x
say '[' || x || ']'
parse var x . x
say '[' || x || ']'
/* upper case and the numeric reading of a long rest */
n = 'x' || copies(' ', 70) || '1.5'
parse var n . n
say length(n) n + 1 n * 2
m = copies('qq ', 30) || 'x'
parse var m . m
upper m
say left(m, 5) right(m, 3)
exit

show: procedure
  parse arg v
  return length(v) right(v, 4)
