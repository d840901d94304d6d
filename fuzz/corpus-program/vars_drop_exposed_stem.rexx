e.1 = 'e1'; f = 'f'
call dropper
say e.1 f
exit
dropper: procedure expose e. f
  drop e. f
  return
