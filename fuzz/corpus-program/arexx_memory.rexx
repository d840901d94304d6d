/* Memory blocks: every access stays inside a block GETSPACE made */
options arexx_bifs
a = getspace(8)
b = getspace(3)
say length(a) (a \== b) c2b(import(a, 8))
say export(a, 'abc', 5, 'x') import(a) import(a, 5) export(a, 'ABCDEFGH') import(a)
say export(a, 'z', 0) import(a, 1) export(a) import(a, 1)'|'
say storage(a, 'QR') import(a, 8) storage(a, '12', 3, '-') import(a, 8) storage()
say export(b, 'xyz') import(b)                  /* no NUL before the block's end */
say freespace() freespace(a)'|' freespace(b, 99)'|'
c = getspace(1)
say import(c, 1) = '00'x
call try "import(a)"                             /* freed */
call try "import(c, 2)"                          /* past the block's end */
call try "export(c, 'ab')"
call try "import('abcd')"
call try "import('abc')"
call try "export('', 'x')"
call try "export(c, 'x', -1)"
call try "freespace(d2c_of(c, 1))"               /* inside a block but not its start */
call try "getspace(0)"
call try "getspace(-5)"
call try "getspace('x')"
call try "getspace(2147483648)"
call try "import(c, 2147483647)"
call try "export(c, 'x', 2147483647)"
call try "import(c, 0)"
call try "freespace(c) import(c, 1)"
exit

/* the address one byte further on: 4 characters, lowest byte first */
d2c_of: procedure
  parse arg addr, n
  v = 0
  do i = 4 to 1 by -1
    v = v * 256 + index(xrange(), substr(addr, i, 1)) - 1
  end
  v = v + n
  out = ''
  do 4
    out = out || substr(xrange(), v // 256 + 1, 1)
    v = v % 256
  end
  return out

try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
