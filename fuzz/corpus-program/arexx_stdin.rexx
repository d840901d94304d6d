/* The standard input by its logical name */
options arexx_bifs arexx_semantics
say readln('STDIN') '|' readch('STDIN', 3) '|' readln('STDIN') '|' readch('STDIN', 10) '|' eof('STDIN')
say '['readln('STDIN')']' eof('STDIN') close('STDIN') show('F', 'STDIN')
