/* A procedure level's SIGL, set by the calls it makes, read in each way a
   program can read it. Each probe runs one level below the last, so that
   its pool is a new one, which has read nothing before. */
call nop1
say 'main' sigl
say a1()
exit
nop1: return
a1: procedure; call nop1; r = 'symbol' sigl; return r'/'a2()
a2: procedure; call nop1; r = 'value' value('SIGL') symbol('SIGL'); return r'/'a3()
a3: procedure; call nop1; interpret 'r = sigl'; return 'interpret' r'/'a4()
a4: procedure; call nop1; r = exposing(); return r'/'a5()
exposing: procedure expose sigl; return 'exposed' sigl
a5: procedure; sigl = 'mine'; call nop1; r = 'assigned first' sigl; return r'/'a6()
a6: procedure; x = value('SIGL', 'set'); call nop1; r = 'set by name first' sigl; return r'/'a7()
a7: procedure; call nop1; drop sigl; r = 'dropped' sigl; return r'/'a8()
a8: procedure; call nop1; parse value 'x' sigl with w n; r = 'parsed' w n; return r'/'a9()
a9: procedure; call nop1; t. = 'no'; t.18 = 'yes'; r = 'tail' t.sigl; return r'/'a10()
a10: procedure; call nop1; do sigl = sigl to sigl + 1; end; r = 'loop' sigl; return r'/'a11()
a11: procedure; call nop1; r = 'level' value('SIGL', , 12) value('SIGL', , 11); return r'/end'
