/* SIGNAL ON ERROR NAME: control goes to the named label, the trap is off
   afterwards, and the loops of the level are abandoned */
trace off
signal on error name handler
do i = 1 to 3
  'exit 2'
  say 'not reached'
end
handler:
say 'handler: rc' rc 'sigl' sigl condition('I') condition('S') condition('C')
'exit 4'
say 'trap off now, rc' rc
leave
