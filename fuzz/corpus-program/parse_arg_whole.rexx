/* PARSE ARG with one target keeps the whole argument, blanks included; UPPER and several commas too */
call show '  two  words  ', 'b'
call show , 'x'
exit
show:
  parse arg one
  say '['one']'
  parse upper arg one, two
  say '['one']['two']'
  parse arg , three
  say '['three']'
  arg four
  say '['four']'
  return
