/* SIGL and .SIGL give the line of the latest call at every depth, and a
   routine that has called nothing yet has no SIGL of its own, even where
   an earlier call at its depth had one */
call down 3
say 'main' sigl .sigl
call fresh; call fresh
say 'main' sigl .sigl
exit
down: procedure
  parse arg n
  if n = 0 then return
  call down n - 1
  say 'depth' n sigl .sigl
  return
fresh: procedure
  say 'fresh' symbol('SIGL') .sigl
  call nothing
  say 'fresh' sigl .sigl
  return
nothing: return
