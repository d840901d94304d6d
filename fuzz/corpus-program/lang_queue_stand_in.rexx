queue 'q1'
push 'p1'
queue 'q2'
pull a
pull b
parse pull c
say a b c
