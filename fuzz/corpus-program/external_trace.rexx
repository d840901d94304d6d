/* Trace lines of an external routine are indented by the caller's depth */
call level1
exit
level1:
do i = 1 to 1
  say traced(i)
end
return
