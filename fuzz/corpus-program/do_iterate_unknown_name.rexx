do i = 1 to 2
  iterate k
end
