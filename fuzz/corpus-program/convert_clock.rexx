/* DATE and TIME of the current instant: the shape of every layout, the
   layouts agreeing with each other, one instant per clause (also when a
   routine runs the same clause meanwhile), the elapsed-time clock of each
   level, and an empty loop that waits on the clock */
say shape(date(), '9 aaa 9999', '99 aaa 9999') shape(date('S'), '99999999') shape(date('I'), '9999-99-99')
say shape(date('E'), '99/99/99') shape(date('O'), '99/99/99') shape(date('U'), '99/99/99')
say shape(time(), '99:99:99') shape(time('L'), '99:99:99.999999') shape(time('C'), '9:99aa', '99:99aa')
say datatype(date('B'), 'W') datatype(date('C'), 'W') datatype(date('D'), 'W') (verify(date('T'), '0123456789') = 0),
    datatype(time('H'), 'W') datatype(time('M'), 'W') datatype(time('S'), 'W') (verify(time('T'), '0123456789') = 0),
    datatype(time('O'), 'N') datatype(time('J'), 'N') (wordpos(date('W'), 'Sunday Monday Tuesday Wednesday Thursday Friday Saturday') > 0),
    (wordpos(date('M'), 'January February March April May June July August September October November December') > 0)
/* one clause, one instant: the layouts describe the same moment */
say (date() == date('N')) (time('L') == time('L'))
parse value date('S') date('B') date('D') date('E') date('W') date('N') with s b d e w n  /* one instant */
say (date('B', s, 'S') == b) (date('S', b, 'B') == s) (date('D', s, 'S') == d) (date('N', s, 'S') == n),
    (date('E', s, 'S') == e) (date('W', s, 'S') == w) (date('S', n) == s) (date('S', d, 'D') == s)
parse value time('N') time('S') time('M') time('H') time('C') with tn ts tm th tc
say (time('S', tn) == ts) (time('M', tn) == tm) (time('H', tn) == th) (time('C', tn) == tc) (time('N', ts, 'S') == tn)
say (time('O') == time('O', '12:00:00')) (abs(time('T') - date('T')) <= 1) ((time('T') - date('T', date('S'), 'S') - time('S')) // 3600 = 0)
/* a recursive call running the same clause keeps the outer instant */
r = same(3)
say r
/* the elapsed-time clock: started by the first call, reset by R, copied
   into a called routine, whose reset leaves the caller's alone */
say time('E') time('R') (time('E') < 1)
call time 'R'
do until time('E') > 0.05; end
call child
say time('E') > 0.05
call time 'R'
do while time('E') < 0.05; end
say (time('E') >= 0.05) datatype(time('R'), 'N')
exit

shape: procedure
  parse arg value
  do i = 2 to arg()
    if translate(value, '9999999999aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ') == arg(i) then return 1
  end
  return 0 value

same: procedure
  parse arg n
  if n = 0 then return ''
  return check(time('L'), same(n - 1) wait(), time('L'))

check: procedure
  parse arg a, inner, b
  return (a == b) strip(inner)

wait: procedure
  start = time('L')
  do until time('L') \== start; end
  return ''

child: procedure
  say 'child' (time('E') > 0.05)
  call time 'R'
  say 'child reset' (time('E') < 0.05)
  return
