/* LOSTDIGITS: the description names the operand as written; untrapped
   the condition is ignored */
numeric digits 3
say 'untrapped:' 12345 + 1
signal on lostdigits
a = 123456
b = a + 1
say 'not reached'
lostdigits:
say 'trapped at' sigl 'for' condition('D') condition('C')
signal on lostdigits name literal
c = 1 + 98765
literal:
say 'literal:' condition('D')
signal on lostdigits name compound
k = 2
s.k = 4444
d = s.k * 2
compound:
say 'compound:' condition('D')
