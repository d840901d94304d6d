/* TRACE I names a compound target whose tail uses a variable with tag "C"
   wherever its tail is built: assignment, compound assignment, PARSE, ARG
   and PULL targets, DROP and UPPER (also through an indirect list) */
i = 3; w = 'a.i b.k'
trace i
a.i = 'x'
a.i ||= 'y'
a.5 = 1
parse value 'p q' with a.i b.i.1 .
arg a.i
pull b.i
upper a.i
drop a.i (w) c.7
