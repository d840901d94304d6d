parse value 'a  b   c' with v1 v2; say '['v1']['v2']'
parse value '  a' with v1; say '['v1']'
parse value 'abcdef' with 'cd' v1 +1 v2; say v1 v2
parse value 'key=val' with '=' +0 rest; say rest
parse value '123456789' with 3 a +2 b; say a b
parse value 'abc' with v1 'x' v2; say '['v1']['v2']'
parse value 'abcdef' with 4 v1 2 v2; say v1 v2
parse caseless value 'KeY=1' with 'key=' v; say v
parse value 'a' || '09'x || 'b' with p q; say p q
parse value 'a b' with v1, v2; say '['v1']['v2']'
parse value 'a b c' with v1 . v3; say v1 v3
parse upper value 'abc' with u; say u
parse lower value 'ABC' with l; say l
d = 'b'; parse value 'abc' with v1 (d) v2; say v1 v2
parse value '12345' with 2 v1 =4 v2; say v1 v2
parse value 'abc' with 1 v1 100 v2; say '['v1']['v2']'
parse value 'abc' with v1 +5 v2; say '['v1']['v2']'
parse value 'abcdef' with 3 v1 -1 v2; say v1 v2
n = 2147483647; parse value 'abcdef' with 3 v1 +(n) v2; say '['v1']['v2']'
m = 3; parse value 'abcdef' with =(m) v1; say v1
parse value 'a,b,c' with v1 ',' v2 ',' v3; say v1 v2 v3
parse value with v1; say '['v1']'
parse value 'one two' with w1 w2 w3; say '['w1']['w2']['w3']'
s = 'x y'; parse var s s1 s; say s1 s
