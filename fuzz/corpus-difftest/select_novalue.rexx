signal on novalue
trace r
select
  when y = 'Y' then say 'y'
  when y = 1 then say 'one'
  otherwise say 'other'
end
exit
novalue:
trace off
say 'NOVALUE' condition('D') 'line' sigl
