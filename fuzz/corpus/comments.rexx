#!/usr/bin/rexx
/* a /* nested */ comment */ say 1 -- line comment
x = a ,
  + b , /* continued
  still */
  + c
say '/* not */' "it's" 'a''b'
