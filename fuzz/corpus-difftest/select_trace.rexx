trace i
do x = 1 to 3
  select
    when x = 1 then say 'one'
    when x = '2' then say 'two'
    when x = 3.0 then say 'three'
  end
end
trace a
c = 'b'
select; when c == 'a' then nop; when c == 'b' then say 'B'; otherwise nop; end
