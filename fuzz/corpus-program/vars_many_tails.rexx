do i = 1 to 100000
  a.i = i * 2
end
s = 0
do i = 1 to 100000 by 1000
  s = s + a.i
end
say s a.100000
