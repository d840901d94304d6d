/* An untrapped error writes the traceback of the pending calls, innermost
   first, before the message */
call outer 1
exit
outer:
  do i = 1 to 1
    x = middle(2)
  end
  return
middle: procedure
  return inner()
inner:
  say 'in inner'
  return abs('x') ,
    + 1
