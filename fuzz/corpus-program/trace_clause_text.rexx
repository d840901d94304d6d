/* The traced text of a clause: semicolons and colons inside strings do not
   end it, a label ends after its colon, and a continued clause is shown
   as one line; comments are shown as written */
trace a
say 'a;b' "c:d"; x = '7 % 2'
here: nop
say 'one',
    'two'   ,
  'three'
say 5 /* comments: are copied; whole */ + 1; say '/*'
say 6 -- a line comment: also
