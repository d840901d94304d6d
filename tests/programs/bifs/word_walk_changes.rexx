/* A sentence walked by word number, then changed in place: appended to, cut
   from its front by PARSE, given a new text of the same length; each word
   function reads the text it has now */
s = copies('ab cd ', 10)
say word(s, 20) word(s, 21)'|'
s = s 'ef'
say word(s, 20) word(s, 21) words(s) wordlength(s, 21)
do 3; parse var s . s; end
say word(s, 1) word(s, 18) wordindex(s, 2) '['word(s, 19)']' '['subword(s, 17)']'
t = s
parse var s . s
say word(s, 1) word(t, 1) word(s, 17) word(t, 18)
s = translate(s, 'xy', 'ab')
say word(s, 1) word(s, 2) word(t, 2)
/* a long text walked to its end, while another is walked in turn */
u = copies('one two three ', 30000)
v = copies('a b ', 40)
n = 0
do k = 1 to 90000 by 997
  n = n + length(word(u, k)) + wordlength(v, k // 80 + 1)
end
say n word(u, 90000) '['word(u, 90001)']' wordindex(u, 89999)
