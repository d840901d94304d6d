/* AREXX_BIFS gates the ARexx family, TOLMAR_BIFS gates UPPER, STRICT_ANSI
   refuses both, and AREXX_SEMANTICS gives OPEN, CLOSE and EOF their ARexx
   forms */
call try "hash('a')"                    /* off by default: no such built-in */
call try "upper('a')"
options arexx_bifs
call try "hash('a') trim(' b ')"
call sub                                /* a routine's level starts with the caller's options */
call try "open('n', 'gating.rexx', 'R')"  /* the stream form takes no third argument */
options arexx_semantics
call try "open('n', 'gating.rexx', 'R') readln('n') close('n') close('n')"
call try "eof('n')"
options noarexx_semantics
call try "eof('n')"                     /* the stream form takes no argument */
options notolmar_bifs
call try "upper('a') hash('a')"
options strict_ansi
call try "hash('a')"
call try "upper('a')"
exit

sub:
  call try "randu(7) = randu(7)"
  options noarexx_bifs
  return

try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  if .mn = 40.4 | .mn = 43.1 then say expr '-> error'
  else say expr '-> error' .mn condition('D')
  return
