/* Named queues: created, taken, switched, queried and deleted; names are
   compared without regard to case */
say rxqueue('G')
say rxqueue('C', 'myQ')
g = rxqueue('C', 'myq')           /* in use: a generated name instead */
say left(g, 1) (g \== 'MYQ') (verify(substr(g, 2), '0123456789-') = 0) (words(translate(g, ' ', '-')) = 3)
say rxqueue('S', 'Other')         /* created when needed; the old name */
say rxqueue('G')
queue 'on other'
say rxqueue('S', 'session') queued()
say queued() rxqueue('S', 'OTHER') queued()
pull line; say line
/* a queue made by S is not in use: C takes it under its own name */
say rxqueue('C', 'other')
/* deleting: the SESSION queue, a missing one, the current one */
say rxqueue('D', 'Session') rxqueue('D', 'nosuch') rxqueue('D', '')
call rxqueue 'S', 'MYQ'
push 'doomed'
say rxqueue('D', 'myq') rxqueue('G') queued()
say rxqueue('D', 'myq')
call rxqueue 'S', 'loose'        /* not in use: deleted, answer 9 */
say rxqueue('D', 'LOOSE') rxqueue('G')
/* names of any bytes and any length */
long = copies('n', 5000)
say length(rxqueue('C', long)) rxqueue('D', long)
odd = 'a b' || '09'x || 'é'
call rxqueue 'S', odd
queue 'odd line'
say (rxqueue('G') == translate(odd)) queued()
call rxqueue 'S', 'SESSION'
say rxqueue('D', odd)
/* every named queue takes a slot: the 100th queue cannot be made */
signal on syntax
do i = 1 to 200
  call rxqueue 'C'
end
say 'not reached'
exit
syntax:
say 'made' i - 1 'then' rc condition('D')
