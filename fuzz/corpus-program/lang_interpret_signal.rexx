do i = 1 to 3
  interpret 'signal done'
  say 'not here'
end
say 'not here either'
done:
say 'done' i
