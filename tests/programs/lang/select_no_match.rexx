k = 5
select
  when k = 1 then say 'one'
  when k = 2 then say 'two'
end
