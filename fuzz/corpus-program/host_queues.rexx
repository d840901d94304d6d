/* Command input from queues and output to queues; queue markers */
/* FIFO and LIFO output; a queue that does not exist is created */
address system 'printf "1\n2\n3\n"' with output fifo 'made'
address system 'printf "a\nb\n"' with output lifo 'made'
call rxqueue 'S', 'made'
say 'made:' queued() lines()
/* REPLACE empties the top buffer first; APPEND adds */
queue 'old'
address system 'echo new' with output append fifo 'made'
say 'append:' lines()
queue 'old'
address system 'echo new' with output fifo 'made'
say 'replace:' lines()
/* input from the current queue's top buffer only; the rest of it is
   discarded afterwards, older buffers stay */
queue 'below'
call makebuf
queue 'b'; queue 'a'; queue 'c'
address system 'sort' with input fifo '' output stem s.
say 'sorted:' s.0 s.1 s.2 s.3 'left:' queued() lines()
queue 'x'; queue 'y'
address system 'head -n 1' with input fifo '' output stem s.
say 'head:' s.1 'left:' queued()
/* LIFO input reads the queue as FIFO does, from its first line */
call rxqueue 'S', 'lifoin'
push 'second'; push 'first'
call rxqueue 'S', 'made'
address system 'cat' with input lifo 'lifoin' output stem s.
say 'lifo input:' s.0 s.1 s.2
/* the same queue for input and output: the old lines are read first */
queue 'two'; queue 'one'
address system 'sort' with input fifo 'made' output fifo 'made'
say 'same queue:' lines()
options flushstack
queue 'two'; queue 'one'
address system 'sort' with input fifo 'made' output fifo 'made'
say 'flushstack:' queued()
options noflushstack
call rxqueue 'S', 'SESSION'
/* input from a queue that does not exist */
signal on syntax
address system 'cat' with input lifo 'nosuch'
say 'not reached'
markers:
signal off syntax
say condition('D')
/* markers on the current queue */
'printf "m1\nm2\n" >FIFO'
'printf "l1\nl2\n" >LIFO'
say 'markers:' lines()
'echo x #>Fifo'
say 'not a marker:' queued()
queue 'q2'; queue 'q1'
'lifo> sort -r'
say 'input marker:' queued()
/* an rxqueue pipe names the queue under INTERNAL_QUEUES */
options internal_queues
'echo piped | rxqueue pipeq'
'echo first | rxqueue pipeq /lifo'
call rxqueue 'S', 'pipeq'
say 'rxqueue pipe:' lines()
queue 'stale'
call rxqueue 'S', 'session'
'echo cleared | rxqueue pipeq /clear'
call rxqueue 'S', 'pipeq'
say 'clear:' queued()
exit
lines: procedure
  r = ''
  do queued(); parse pull l; r = r l; end
  return strip(r)
syntax:
  signal markers
