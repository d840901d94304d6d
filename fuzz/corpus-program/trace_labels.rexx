/* TRACE L shows the labels passed: reached by CALL, SIGNAL or falling
   through, and those written before the THEN of an IF or WHEN */
trace l
call routine
signal ahead
say 'skipped'
ahead:
if 1
  before_then:
  then nop
select
  when 0
    in_when:
  then nop
  otherwise nop
end
fall:
exit
routine:
return
