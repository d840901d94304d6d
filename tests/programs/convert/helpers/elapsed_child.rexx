/* An external routine: reports its copy of the caller's elapsed-time clock and resets it */
say 'external' (time('E') > 0.05)
call time 'R'
say 'external reset' (time('E') < 0.05)
return
