/* LIFO and FIFO order within and across buffers, the buffer functions'
   answers, and PULL passing empty buffers down to standard input */
push 'a'; push 'b'; queue 'c'
say queued() pullall()
queue 'base1'; queue 'base2'
say 'makebuf' makebuf() makebuf()
queue 'two'; push 'two-first'
say 'queued' queued()
say 'dropbuf' dropbuf() 'queued' queued()
say 'dropbuf 5:' dropbuf(5) ' dropbuf -5:' dropbuf(-5) 'queued' queued()
say 'makebuf' makebuf(); queue 'one'
say 'makebuf' makebuf(); queue 'top'
say 'dropbuf -2:' dropbuf(-2) 'queued' queued()
say 'order' pullall()
/* DESBUF empties the queue, QUEUED agrees, the loop ends */
queue 'x'; call makebuf; queue 'y'; call makebuf; push 'z'
say 'desbuf' desbuf() 'queued' queued()
do while queued() > 0; pull line; say 'never' line; end
/* DROPBUF with only buffer 0 empties it */
queue 'p'; say 'dropbuf' dropbuf() queued()
/* an empty buffer is passed and removed: the second PULL reads stdin */
call makebuf; push 'from-buffer'
pull a; pull b
say a '|' b '|' queued()
say 'makebuf after' makebuf()
/* PARSE PULL keeps case; PULL upper-cases; an empty queue at end of input
   gives empty lines */
parse pull c; pull d; pull e
say '['c']' '['d']' '['e']'
/* the empty string and NUL bytes are lines like any other */
queue ''; queue 'a'||'00'x||'b'; push
say queued() length(linepull()) length(linepull()) pos('00'x, linepull())
exit
pullall: procedure
  r = ''
  do queued(); parse pull l; r = r l; end
  return strip(r)
linepull: parse pull l; return l
