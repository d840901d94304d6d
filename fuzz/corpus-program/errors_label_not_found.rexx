/* an untrapped error inside a routine: traceback, header, detail */
call sub
exit
sub:
  signal nowhere
