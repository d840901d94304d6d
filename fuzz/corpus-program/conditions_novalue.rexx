/* NOVALUE on a simple and on a compound variable, SIGNAL ON and its data */
signal on novalue
say 'condition before any:' '['condition('C')']' '['condition('I')']'
say x
say 'not reached'
novalue:
say 'simple:' sigl condition('C') condition('D') condition('I') condition('S') condition()
signal on novalue name compound
i = 7
say a.i
compound:
say 'compound:' sigl condition('D') condition('S')
/* the trap is off after firing: an unset variable is its own name */
say y
drop i
say 'ignored:' b.i
