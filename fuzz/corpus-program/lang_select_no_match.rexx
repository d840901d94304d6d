/* A SELECT whose WHEN clauses are all false and that has no OTHERWISE is
   error 7.0, with no detail line, wherever it stands */
call try 'select; when 0 then nop; end'
call try 'k = 5; select; when k = 1 then nop; when k = 2 then nop; end'
call try 'do i = 1 to 2; select; when i = 2 then nop; end; end'
call try 'select; when 1 then select; when 0 then nop; end; otherwise nop; end'
k = 5
select
  when k = 1 then say 'one'
  when k = 2 then say 'two'
end
exit
try:
  signal on syntax
  interpret arg(1)
  say 'no error:' arg(1)
  return
syntax:
  say rc .mn condition('E') '"'condition('D')'"' sigl
  return
