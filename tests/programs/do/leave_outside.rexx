do
  leave
end
