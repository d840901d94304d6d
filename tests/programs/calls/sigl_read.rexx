/* A procedure level's SIGL, set by the calls it makes, read in each way a
   program can read it, each at a level that has read nothing before */
say a1(); say a2(); say a3(); say a4(); say a5(); say a6(); say a7()
say a8(); say a9(); say a10(); say a11(3)
exit
nop1: return
a1: procedure; call nop1; return 'symbol' sigl
a2: procedure; call nop1; return 'value' value('SIGL') symbol('SIGL')
a3: procedure; call nop1; interpret 'r = sigl'; return 'interpret' r
a4: procedure; call nop1; return exposing()
exposing: procedure expose sigl; return 'exposed' sigl
a5: procedure; sigl = 'mine'; call nop1; return 'assigned first' sigl
a6: procedure; x = value('SIGL', 'set'); call nop1; return 'set by name first' sigl
a7: procedure; call nop1; drop sigl; return 'dropped' sigl
a8: procedure; call nop1; parse value 'x' sigl with w n; return 'parsed' w n
a9: procedure; call nop1; t. = 'no'; t.16 = 'yes'; return 'tail' t.sigl
a10: procedure; call nop1; do sigl = sigl to sigl + 1; end; return 'loop' sigl
a11: procedure
  parse arg k
  if k = 0 then return 'deep'
  call nop1
  r = a11(k - 1)
  return r sigl
