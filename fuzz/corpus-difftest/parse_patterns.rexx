line = 'key=value; other = thing ;last=1,2,3'
parse var line k '=' v ';' rest
say '['k']['v']['rest']'
do while line \= ''
  parse var line item ';' line
  parse var item name '=' val
  say '<'strip(name)'>' '<'strip(val)'>'
end
s = 'abcdefghij'
parse var s a 3 b +2 c -4 d 1 e
say a '|' b '|' c '|' d '|' e
p = 'de'; parse var s x (p) y; say x y
parse value 'a,b,,c' with w1 ',' w2 ',' w3 ',' w4; say w1 w2 '['w3']' w4
parse upper value 'one two  three' with f1 f2 f3 .; say f1'.'f2'.'f3
parse value 'x' with q1 'nothere' q2; say '['q1']['q2']'
n = 3; parse value '123456' with =(n) r1 +(n) r2; say r1 r2
