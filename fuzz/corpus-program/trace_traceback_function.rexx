/* TRACEBACK() writes the pending calls without stopping the program */
call a
say 'done'
exit
a:
  do 1
    say '[' || b() || ']'
  end
  return
b:
  call traceback
  return 'b'
