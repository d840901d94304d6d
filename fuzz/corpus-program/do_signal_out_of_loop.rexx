count = 0
top:
count = count + 1
do i = 1 to 3
  do j = 1 to 3
    if count < 100 then signal top
  end
end
say count i j
