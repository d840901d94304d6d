/* The ARexx bit and string functions: results and argument errors */
options arexx_bifs
call try "c2b(bitset('00'x, 7))"        /* bit 7 is the top bit of the last character */
call try "c2b(bitset('0000'x, 8))"      /* bit 8 lies in the character before it */
call try "c2b(bitclr('ff'x, 0))"
call try "c2b(bitchg('0f'x, 3))"
call try "c2b(bitchg('0f'x, 4))"
call try "bittst('80'x, 7) bittst('80'x, 6)"
call try "bitset('a', 8)"
call try "bitset('', 0)"
call try "bittst('a', -1)"
call try "bittst('a', 1.5)"
call try "bitclr('a', 2147483647)"
call try "bitcomp('abc', 'abc')"
call try "bitcomp('01'x, '03'x)"
call try "bitcomp('ff01'x, '01'x)"
call try "bitcomp('01'x, 'ff01'x)"
call try "bitcomp('2001'x, '01'x, ' ')"
call try "bitcomp('', '')"
call try "c2b('A') c2b('')'|'"
call try "c2b(b2c('1 0001')) c2b(b2c('101')) length(b2c(''))"
call try "b2c('01000001 01000010')"
call try "b2c('1 10')"
call try "b2c(' 1')"
call try "b2c('1 ')"
call try "b2c('12')"
call try "hash('') hash('a') hash('ab') hash(copies('ff'x, 3))"
call try "compress(' a b  c ') compress('a-b-c', '-') compress('a'||'00'x||'b', '') compress('abc', 'cab')'|'"
call try "'['trim('  x  y  ')']' '['trim('')']'"
call try "upper('abc') upper('abcdef', 2, 3) upper('ab', 2, 4, '*') upper('ab', 5) upper('abc', 2, 0)"
call try "upper('a', 0)"
call try "upper('a', 1, -1)"
call try "upper('a', 1, 1, 'xy')"
call try "upper('a', 1, 2147483647)"
exit

try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
