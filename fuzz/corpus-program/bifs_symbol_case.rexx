/* SYMBOL reads a name as a symbol in the program would be read: in upper
   case, with the tail derived from the tail's variables */
say symbol('x') symbol('X') symbol('Xy')
x = 1; xy = 2
say symbol('x') symbol('X') symbol('Xy') symbol('xY')
a. = 0; i = 3
say symbol('a.i') symbol('A.I') symbol('a.3') symbol('a.') symbol('b.i')
drop a.3
say symbol('a.i') symbol('a.4') symbol('a.j')
say symbol('1abc') symbol('.x') symbol('a b') symbol('.mn') symbol('')
drop x
say symbol('x')
