/* Greets whoever is named on the command line. */
parse arg who
if who = '' then who = 'world'
say 'Hello,' who
