/* A SELECT that finds its WHEN by the variable's value must agree with the
   comparisons made in turn, under the NUMERIC settings in force: numbers
   longer than DIGITS compare by their first DIGITS digits, FUZZ drops more */
vals = '1000000000 1000000001 1000000004 1000000005 999999999 1E9 1.000000001E9',
  '12 12.0 012 1.2E1 120E-1 +12 12. .12E2 1 1.00000000001 0.99999999999 0.1E1'
do w = 1 to words(vals)
  call pick word(vals, w)
end
numeric digits 12
call pick 1000000000
numeric digits 5
numeric fuzz 1
call pick 12344
call pick 12345
call pick 12336
numeric fuzz 0
numeric digits 3
call pick 1001
call pick 1005
call pick 999.6
exit
pick:
  parse arg x
  select
    when x = 1000000001 then r = 'big'
    when x = 12 then r = 'twelve'
    when x = 999999999 then r = 'nines'
    when x = 1 then r = 'one'
    when x = 12340 then r = '12340'
    when x = 1000 then r = 'thousand'
    otherwise r = '-'
  end
  say digits() fuzz() x r (x = 1000000001) (x = 12) (x = 1) (x = 12340) (x = 1000)
  return
