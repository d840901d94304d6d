/* Safe mode refuses external routines */
signal on syntax
call args 'x'
exit
syntax:
say 'error' condition('E')
