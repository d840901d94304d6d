/* runs a long command in a loop; HALT ends it */
call on halt name stopped
say 'ready'
do i = 1 to 3
  'sleep 20'
  say 'rc' rc
end
say 'the loop went on'
exit
stopped:
say 'halt' condition('D') 'after command' i
exit 7
