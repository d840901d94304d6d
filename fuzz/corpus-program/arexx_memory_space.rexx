/* Blocks of 2 GB: the second does not fit in the 4-character address space
   (error 5), and the space of a freed block is handed out again */
options arexx_bifs
a = getspace(2147483647)
call try "getspace(2147483647)"
call freespace a
c = getspace(2147483647)
d = getspace(10)
say (c == a) (d \== c) export(d, 'ok') import(d) export(c, 'end', 3) import(c, 3)
exit
try:
  parse arg expr
  signal on syntax name caught
  interpret 'r =' expr
  say expr '->' r
  return
caught:
  say expr '-> error' .mn condition('D')
  return
