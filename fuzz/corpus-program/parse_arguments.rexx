call t 'a b', 'c'
call u 'mixed Case', , 'z'
exit
t: parse arg p1 p2, p3, p4
  say p1'|'p2'|'p3'|'p4'|'
  return
u: arg m1, m2, m3
  say m1'|'m2'|'m3
  parse caseless arg 'CASE' rest
  say '['rest']'
  return
