/* String and word functions called from a program */
say left('abc', 5, '.')'|'
say substr('hello world', 7)
say words('  the quick  brown fox ')
say wordpos('brown fox', 'the quick brown fox')
say translate('abc', 'xy', 'ab')
say changestr('a', 'banana', 'o')
say space('  a   b  c ', 1, '-')
say format(3.14159, 2, 2)
say max(3, 7.5, -1) min(3, 7.5, -1)
say reverse(xrange('a', 'e'))
say 'LENGTH'('abc') centre('x', 5, '*')
say compare('abc', 'abd') verify('12a', '0123456789')
do i = 1 to 3
  say right(i, 3, '0') copies('=', i)
end
