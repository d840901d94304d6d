/* The word and string functions on argument values of every kind: whole
   numbers written in other forms, numbers held directly, results that share
   the argument's text, and the errors of the same calls */
s = 'alpha  bravo charlie'
n = 2
say word(s, ' 2 ') word(s, '+2') word(s, '2.0') word(s, '2E0') word(s, '02') word(s, n) word(s, n * 1)
say '['left(s, 3)'] ['left(s, 22, '.')'] ['right(s, 3)'] ['right('ab', 4, 0)'] ['substr(s, 8, 3)'] ['substr(s, 19)']'
say '['substr(s, 18, 5, '*')'] ['substr(s, 40)'] ['subword(s, 2)'] ['subword(s, 1, 2)'] ['subword(s, 3, 0)']'
say pos('a', s) pos('a', s, 3) pos('a', s, 99) pos('', s) pos('x', '') length('') length(12345) words('') words(' a b ')
say wordindex(s, 3) wordlength(s, 3) wordindex(s, 4) reverse('abc') reverse(120) '['word(s, 4)']'
/* results that are numbers keep the text written */
say left('0070', 3) word('12 -3 +4 05', 2) + word('12 -3 +4 05', 1) word('12 -3 +4 05', 3) word('12 -3 +4 05', 4)
/* a result that is its whole argument is not changed by what follows */
t = subword(s, 1); u = left(s, length(s)); s = s 'delta'; s = s || '!'
say '['t'] ['u'] ['s']'
/* one-byte results are shared: appending to one leaves the others alone */
a = left('abc', 1); b = substr('xay', 2, 1); a = a || 'q'; a = a || 'r'
say a b left('abc', 1) || left('abc', 1)
r = 'a b c'
do while r <> ''; parse var r w r; say '['w'] ['r']'; end
/* values of up to and beyond 23 bytes */
x = copies('y', 23); x2 = x; x = x || 'z'
say length(x) length(x2) right(x, 2) subword('abcdefghijklmnopqrstuvw xyz', 1, 1)
/* a long sentence walked while it grows and shrinks in place */
s = copies('ab ', 20); out = ''
do k = 1 to 4; out = out '['word(s, 21)']' wordlength(s, 21); s = s || 'w'k; end
do k = 1 to 3; parse var s w s; out = out wordindex(s, 20) '['word(s, 19)']'; end
say out
/* three sentences walked in turn, two of them changed between the walks */
a = strip(copies('aa ', 20)); b = copies('bbb ', 16); c = copies('c ', 30); out = ''
do k = 1 to 4
  out = out word(a, 20) word(b, 16) word(c, 30) wordindex(c, 30) '/'
  a = a || k; parse var c . c; c = c 'x'k
end
say out
/* equality against strings that are no numbers, empty or with white space */
t = ' '; u = '09'x
say ('' = '') (t = '') ('' = t) (u = '') ('a' = '') ('' = 'a') (' a' = 'a') ('a ' \= 'a') (t'x' = 'x') ('ab' = 'abc')
/* calls whose pieces are read without making their values, and the cases
   that make new bytes or take numbers */
w = 'ab'; v = 'alpha beta gamma'; n = 1234
say length(word(v, 2)) length(word(v, 9)) length(left(w, 5)) length(substr(v, 7, 20)) length(subword(v, 2)) length(word(n, 1))
t = v; t = t word(v, 3); t = t left(w, 4, '.'); t = t || substr(v, 1, 2); t = t word(t, 1); t = t left(n, 2)
say '['t']' (left(w, 5) = 'ab') (left(v, 5) = 'alpha') (substr(v, 7, 4) \= 'beta') (word(v, 3) = 'gamma ') (left(n, 2) = 12)
call check "length(word(v, 0))"
call check "length(left(v, -1))"
call check "t = t word(v, 'x')", 'as it is'
/* translation tables, the same ones again and others after them */
say translate('abc', 'xy', 'ba') translate('abc', 'xy', 'ba') translate('abc', 'xy', 'ab') translate('abc')
say '['translate('abcabc', 'x', 'ac', '-')'] ['translate('aa', , 'a')'] ['translate('ab', 'xy')'] ['translate('ab', 'xy', , '.')']'
call check "translate('a', 'b', 'c', 'xx')"
call check "word(s, 0)"
call check "word(s, 'x')"
call check "word(s, 2, 3)"
call check "word(s)"
call check "word(, 1)"
call check "left(s, -1)"
call check "left(s, 2, 'ab')"
call check "left(s, 2, '')"
call check "left(s, 1.5)"
call check "substr(s, 0)"
call check "substr(s, 1, 2, '-', 5)"
call check "pos('a', s, 0)"
call check "subword(s, 1, -1)"
call check "length()"
call check "right(s, 2147483648)"
exit
check:
  signal on syntax
  if arg(2, 'e') then interpret arg(1)
  else interpret 'say' arg(1)
  return
syntax:
  say arg(1)': Error' rc errortext(rc)
  parse value condition('d') with d
  say '  ' d
  return
