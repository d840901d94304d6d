do i = 1 to 3
  if i = 1 then say 'one'
  else if i = 2 then say 'two'
  else do
    say 'three'
  end
end
if 0 then say 'never'
say 'after'
