/* shows what the caller passed and what it can see */
say '  arg() =' arg() 'exists(2) =' arg(2, 'E') 'omitted(2) =' arg(2, 'O')
do i = 1 to arg()
  say '  arg('i') = "'arg(i)'"'
end
say '  caller''s x seen as' x', digits' digits()', trace' trace()
parse source sys how file
say '  source:' sys how file
mine = 'set by the routine'
numeric digits 5
select
  when arg(1) = 'exit' then exit 'exit value'
  when arg(1) = 'exit none' then exit
  when arg(1) = 'none' then return
  otherwise return 'returned' arg(1)
end
