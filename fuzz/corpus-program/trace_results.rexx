/* TRACE R: every clause with its line, indented by active loops and calls;
   PARSE shows each assignment; a second clause of a line has no number */
trace r
do i = 1 to 2
  call show i
end
parse value 'a b c' with p q .; say p q
interpret 'x = 1;' 'y = 2'
exit
show: procedure
  arg n
  return
