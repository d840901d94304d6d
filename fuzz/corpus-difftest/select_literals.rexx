vals = '1 1.0 01 A a 2 1e0 +1 -0 0'
do w = 1 to words(vals)
  x = word(vals, w)
  call classify x
  call classify ' '||x||' '
end
exit
classify:
  parse arg x
  select
    when x = 'A' then r = 'A'
    when x = 1 then r = 'one'
    when x == '1.0' then r = 'exact 1.0'
    when x = 'a' then r = 'a'
    when x = '' then r = 'empty'
    when x = 0 then r = 'zero'
    otherwise r = 'other'
  end
  say '[' || x || ']' r
  return
