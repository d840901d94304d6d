/* ADDRESS() names the current environment; routines inherit it, and the
   caller's environments, current and previous, are its own again after */
say address()
address other
say address() address('n') address('I') address('O') address('E')
call sub
say address()
address
say address()
exit
sub:
  say address()
  address sub
  say address()
  address
  say address()
  return
