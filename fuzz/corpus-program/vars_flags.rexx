/* Conditions and copies of stem flags: the default before any tail exists,
   a tail's own value, a dropped tail, a value that is not a flag */
f. = 1
if f.3 then say 'default' f.3
f.3 = 0
if f.3 then say 'wrong'; else say 'own' f.3
i = 3; j = 4
if f.i then say 'wrong'; else say 'var tail' f.i f.j
y = f.j; z = f.i; say y z
drop f.3
k = f.i; say k
t = 1; if t then say 'simple'
f.4 = 'maybe'
signal on syntax
if f.j then nop
say 'not reached'
syntax:
say 'error' rc sigl
