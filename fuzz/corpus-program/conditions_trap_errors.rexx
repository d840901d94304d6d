/* A trap whose label is missing or inside a construct fails when it fires */
trace off
signal on syntax name report
signal on novalue name nowhere
say undefined
next1:
signal on syntax name report
call on error name inside
'exit 1'
next2:
signal on syntax name report
signal on novalue name inside
say undefined
exit
report:
say condition('D') 'at' sigl
if rc = 16 & pos('invoke', condition('D')) > 0 then signal next2
if rc = 16 & pos('SIGNAL', condition('D')) > 0 then exit
signal next1
if 1 then do
  inside:
  say 'not reached'
end
