/* runs a long command in a loop; HALT ends it */
call on halt name stopped
say 'ready'
do i = 1 to 3
  if arg(1) = 'shell' then 'sleep 20; true'  /* the shell waits for sleep */
  else 'sleep 20'
  say 'rc' rc
end
say 'the loop went on'
exit
stopped:
say 'halt' condition('D') 'after command' i
exit 7
