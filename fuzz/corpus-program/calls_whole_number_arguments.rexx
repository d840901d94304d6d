/* whole numbers passed as arguments arrive as their plain texts */
do v = -2 to 2
  call show v, v * 1000, v + 1023, v - 1
end
say g(1023) g(1024) g(-0) g(0 + 0) g(007) g(1e3) g(2 ** 10)
say lower(12) upper('ab')
exit
show: procedure
  parse arg a, b, c, d
  say a b c d length(a || b || c || d) datatype(a, 'W')
  return
g: return '['arg(1)']'
lower: procedure
  parse lower arg x
  return x
upper: procedure
  parse upper arg x
  return x
