/* A SELECT of literal WHENs traced: every WHEN tried is shown */
do i = 1 to 2
  op = word('b c', i)
  if i = 2 then trace r
  select
    when op = 'a' then say 'a'
    when op = 'b' then say 'b'
    when op == 'c' then say 'c'
    otherwise say 'other'
  end
end
