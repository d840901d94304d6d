/* An assignment run again under TRACE I still shows the operand it reads */
x = 5
c.1 = 'one'
trace i
do j = 1 to 2
  c.j = j
  y = x
  z = c.1
end
