/* WORD, WORDINDEX, WORDLENGTH and SUBWORD on sentences walked in turn: two of the same length */
s = copies('abc de  fghij ', 10) 'end'
t = copies('xyz uv  wvuts ', 10) 'end'
out = ''
do k = 1 to 32 by 3; out = out word(s, k); end
do k = 2 to 32 by 5; out = out word(t, k); end
do k = 31 to 1 by -7; out = out word(s, k) || word(t, k); end
say out
say '['word(s, 31)'] ['word(s, 30)'] ['word(s, 99)']' wordindex(s, 5) wordlength(t, 3) '['subword(s, 29, 2)']'
u = left(s, 60)
say '['word(u, 13)']' '['word(s, 13)']' words(u) words(s)
