/* BUFTYPE describes the current queue on standard error: every buffer from
   the top down, unprintable bytes shown as "?" */
call buftype
queue 'base'; queue 'a'||'09'x||'b'
call makebuf
push 'second'; queue 'cr' || '0d'x
call makebuf
call rxqueue 'S', 'work'
queue 'elsewhere'
say buftype() == ''
call rxqueue 'S', 'session'
call buftype
