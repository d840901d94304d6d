/* ADDRESS() names the current environment; routines inherit it */
say address()
address other
say address() address('n') address('I') address('O') address('E')
call sub
say address()
exit
sub:
  say address()
  address sub
  say address()
  return
