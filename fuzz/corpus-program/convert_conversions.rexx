/* The conversion functions at their edges: groups of digits split by white
   space, odd digit counts, signed forms with n shorter and longer than the
   value, long numbers, and each error with its text. Byte results are shown
   through C2X. */
call t "B2X('')", "B2X('1 0001')", "B2X('10')", "B2X('0000 0001')", "B2X('101')"
call t "B2X('11111111 00000000')", "B2X('1'||'09'x||'0000')", "B2X('1  0000')"
call t "B2X('1 1')", "B2X('1 10')", "B2X(' 1')", "B2X('1 ')", "B2X('12')", "B2X('0000 ')"
call t "X2B('')", "X2B('1')", "X2B('12 34')", "X2B('aF')", "X2B('1 23')"
call t "X2B('1 2')", "X2B('12 3')", "X2B(' 1')", "X2B('G')"
call t "C2X('')", "C2X('ab')", "C2X('00FF7f'x)"
call t "C2X(X2C(''))", "C2X(X2C('1 23'))", "X2C('4a')", "C2X(X2C('abc'))", "C2X(X2C('12 34 56'))"
call t "X2C('12 3')", "X2C(' 12')", "X2C('12 ')", "X2C('1x')"
call t "C2D('')", "C2D('FF'x)", "C2D('FF'x, 1)", "C2D('FF80'x, 1)", "C2D('0100'x)", "C2D('81'x, 0)"
call t "C2D('8081'x, 1)", "C2D('8081'x, 2)", "C2D('8081'x, 3)", "C2D('0000FF'x, 2)", "C2D('a')"
call t "C2D('FFFFFFFFFFFF'x)", "C2D('E8D4A51000'x)", "C2D('80000000000000000000'x, 10)"
call t "C2D('a', -1)", "C2D('a', 1.5)", "C2D('a', 1, 2)", "C2D()"
call t "X2D('81')", "X2D('81', 2)", "X2D('F81', 3)", "X2D('81', 4)", "X2D('0031', 0)", "X2D('')"
call t "X2D('81', 1)", "X2D('8', 1)", "X2D('F81', 2)", "X2D('F8', 3)", "X2D('ff ff')", "X2D('FFFF', 4)"
call t "X2D('1 2')", "X2D('g')", "X2D('12', 'x')"
call t "C2X(D2C(0))", "D2C(65)", "C2X(D2C(256))", "C2X(D2C(-1, 2))", "C2X(D2C(-129, 1))"
call t "C2X(D2C(256, 1))", "C2X(D2C(1.0))", "C2X(D2C(5, 3))", "C2X(D2C(-256, 3))", "D2C(7, 0)", "C2X(D2C('  +12 '))"
call t "D2X(10)", "D2X(255)", "D2X(256)", "D2X(0)", "D2X(-1, 3)", "D2X(-1, 1)", "D2X(255, 1)", "D2X(4096, 5)"
call t "D2X(-4096, 5)", "D2X(12, 0)", "D2X(1E3)", "D2X(123456789012345678901234567890)"
call t "D2X(-1)", "D2X(1.5)", "D2C(-1)", "D2C('abc')", "D2X(1, -1)", "D2X(1, 2147483648)"
/* beyond DIGITS: any length, and exact */
call t "X2D(D2X(123456789012345678901234567891))", "D2C(1E10) == '02540BE400'x"
numeric digits 5
call t "C2D('FFFFFFFF'x)", "C2D('0F4240'x)", "D2X(123456789)"
options strict_ansi
call t "C2D('FFFFFFFF'x)", "C2D('FFFF'x)", "X2D('FFFFFFFF')", "D2X(123456789)", "D2X(1E4)"
exit

t: procedure
  do i = 1 to arg()
    call show arg(i)
  end
  return

show: procedure
  parse arg expr
  signal on syntax name bad
  interpret 'r =' expr
  say expr '=>' r
  return
bad:
  say expr '=>' condition('D')
  return
