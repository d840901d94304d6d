/* An external routine starts with a copy of its caller's elapsed-time
   clock; resetting it there leaves the caller's alone */
call time 'R'
do until time('E') > 0.05; end
call elapsed_child
say 'caller' (time('E') > 0.05)
