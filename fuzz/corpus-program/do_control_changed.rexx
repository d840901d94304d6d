s = ''
do i = 1 to 5
  i = i + 1
  s = s i
end
say s i
do j = 1 to 3
  drop j
  j = 10
end
say j
