s.1 = 0.3333; s.2 = 1 + 33333333333333333333333333333333333333
do i = 1 to 2
  x = -(-(s.i))
end
say x
do i = 1 to 2
  y = -s.i
end
say y
a = 0.5; b = 1 + 33333333333333333333333333333333333333
do i = 1 to 2
  if i = 1 then v = a; else v = b
  z = -(-v)
end
say z
