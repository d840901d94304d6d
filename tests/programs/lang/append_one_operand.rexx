/* A chain of one right operand appends in place; the operand may be a
   piece of the target's own text, which the append may move */
s = 'abc'
do 10; s = s || substr(s, length(s) % 3 + 1); end
say length(s) left(s, 8) right(s, 8)
t = 'xy'
do 20; t = t word(t, words(t) % 2 + 1); end
say length(t) word(t, 21)
w = 'a'
do 12; w = w || w; end
say length(w)
/* numbers as operands and as the target */
n = 'n'; n = n 12; n = n || 3.50; n = n || (4 + 5); say n
z = 7; z = z 8; say z
/* compound targets, and a tail that the operand changes */
c. = ''
do i = 1 to 3; c.1 = c.1 || i; end
say c.1
i = 1; c.1 = 'one'; c.2 = 'two'
c.i = c.i || bump()
say c.1 c.2 i
exit
bump: i = 2; return '+'
