/* PARSE UPPER / LOWER VAR v ... v: the converted rest given back to its
   variable; later steps, appends and other holders see the right case */
s = 'ab Cd' || 'e9'x || 'f' || 'c4'x || 'x yZ q'
out = ''
do while s \== ''
  parse upper var s w s
  out = out || '[' || w || ']'
end
say out c2x(out) '[' || s || ']'
/* the rest changed between steps: appended to, by blank and in place */
s = 'one two three'
parse upper var s w s
s = s 'four'
parse upper var s w s
say w '[' || s || ']'
s ||= ' five'
s = s || ' six'
parse upper var s w s
say w '[' || s || ']'
/* the other case next, then a plain parse, then a fresh assignment */
parse lower var s w s
say w '[' || s || ']'
parse var s w s
say w '[' || s || ']'
s = 'Mixed Case Words'
parse lower var s w s
say w '[' || s || ']'
/* a copy made before a step keeps its text; the copy parses on its own */
s = 'aa Bb Cc Dd'
parse upper var s . s
t = s
s = s || ' ee'
parse upper var s . s
parse lower var t u t
say '[' || s || ']' '[' || t || ']' u
/* patterns: the rest after a string pattern and after a position, a
   CASELESS match, an empty rest and a rest that is a whole number */
s = 'k1,V2,w3,'
do while s \== ''
  parse upper var s f ',' s
  call charout , f' '
end
say '[' || s || ']'
s = 'abcdef'
parse upper var s c 3 s
parse upper var s d 2 s
say c d s
s = 'xAy aXb'
parse lower caseless var s 'X' v s
say '[' || v || ']' '[' || s || ']'
s = 'last'
parse upper var s w s
say w '[' || s || ']' length(s)
s = 'Ab 12'
parse upper var s w s
say w s + 1
/* a long string word by word gives every word in the new case */
s = copies('Ab cD ', 500) || 'eND'
n = 0
bad = 0
do while s \== ''
  parse lower var s w s
  n = n + 1
  if w \== 'ab' & w \== 'cd' & w \== 'end' then bad = bad + 1
end
say n bad
