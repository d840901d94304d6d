select
  when a = 1 say 1
end
