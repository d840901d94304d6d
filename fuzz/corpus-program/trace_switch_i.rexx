/* -i pauses before the program runs, then traces it under interactive TRACE A */
say 'program runs, x is' x
say 'second'
