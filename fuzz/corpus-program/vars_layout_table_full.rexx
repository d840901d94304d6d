/* Once the table of access-order layouts is full, a routine reading its
   variables at a new depth, in a new order, still finds them at the depth
   it ran at before. */
say g(1)
do i = 1 to 70000
  interpret 'v'i '= 1'
end
call p1
say g(1)
exit
p1: call p2; return
p2: say g(2); return
g: procedure
  parse arg m
  if m = 1 then do; x = 'x'; y = 'y'; end
  else do; y = 'y'; x = 'x'; end
  return x
