/* SIGNAL ON SYNTAX: RC, SIGL, .MN, the condition data, ERRORTEXT(RC) and
   SOURCELINE(SIGL); every loop of the level is abandoned */
signal on syntax
do i = 1 to 2
  do j = 1 to 2
    x = 1 / 0
  end
end
syntax:
say 'rc' rc 'sigl' sigl '.mn' .mn 'e' condition('E') 'i' condition('I') 's' condition('S')
say 'text:' errortext(rc)
say 'detail:' condition('D')
say 'line:' sourceline(sigl)
say 'i' i 'j' j
signal on syntax name second
y = abs('x')
say 'not reached'
second:
say 'second: rc' rc .mn 'at' sigl '-' condition('D')
/* SYNTAX as control flow: a routine that tests whether a value is a number */
say isnum(12) isnum('x') isnum(' 3 ')
exit
isnum: procedure
signal on syntax name notnum
parse arg v
v = v + 0
return 1
notnum:
return 0
