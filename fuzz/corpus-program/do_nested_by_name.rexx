s = ''
do i = 1 to 3
  do j = 1 to 3
    if j = 2 then iterate i
    if i = 3 then leave i
    s = s i || j
  end
end
say s i j
s = ''
do i = 1 to 2
  do 2
    do k = 1 to 3
      if k = 2 then iterate
      s = s i || k
    end
  end
end
say s
do a = 1 to 3
  do b = 1 to 3
    if b = 2 then leave a
  end
end
say a b
