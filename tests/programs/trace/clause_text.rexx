/* The traced text of a clause: semicolons and colons inside strings do not
   end it, a label ends after its colon, and a continued clause is shown
   as one line */
trace a
say 'a;b' "c:d"; x = '7 % 2'
here: nop
say 'one',
    'two'   ,
  'three'
