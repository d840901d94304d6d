/* IF comparing a variable with a whole-number literal, or with another
   variable, agrees with the same comparison made the general way, whatever
   the variable holds and under small NUMERIC DIGITS and FUZZ; a flag
   variable is read as the general way reads it */
ops = '= \= > < >= <= \> \<'
values = '-10 -5 0 4 5 6 9 10 12 123456789 5.0 05 +5 abc 1E1'
call check ''
call check 'numeric digits 1'
call check 'numeric digits 3; numeric fuzz 1'
call check 'numeric digits 2; numeric fuzz 1'
numeric digits 3; numeric fuzz 1
p = 99; q = 98; u = 100; x = 104
interpret 'do 2; if p > q then r = 1; else r = 0; if u = x then s = 1; else s = 0; end'
say 'fuzz' r s
numeric digits 9; numeric fuzz 0
v = ' 5 '
interpret 'do 2; if v = 5 then r = 1; else r = 0; end'
say 'blanks' r
drop w
interpret 'do 2; if w > 5 then r = 1; else r = 0; end'
say 'unset' r
f = 1; g.3 = 0; k = 3
interpret 'do 2; if f then r = 1; else r = 0; if g.k then s = 1; else s = 0; end'
say 'flags' r s
call wide ''
call wide 'numeric digits 2'
call wide 'numeric digits 5; numeric fuzz 2'
signal on syntax
f = 2
interpret 'do 2; if f then nop; end'
exit
syntax:
  say 'error' rc 'at' sigl
  exit

check: procedure expose ops values
  five = 5
  parse arg setting
  title = setting
  if title = '' then title = 'default'
  out = ''
  do i = 1 to words(values)
    a = word(values, i)
    do j = 1 to words(ops)
      op = word(ops, j)
      interpret setting'; do 2; if a' op '5 then r = 1; else r = 0; end'
      interpret setting'; if a"" ' op '5"" then s = 1; else s = 0'
      interpret setting'; do 2; if a' op 'five then t = 1; else t = 0; end'
      numeric digits 9; numeric fuzz 0
      out = out || r
      if r \= s | t \= s then say 'differs:' title a op 5
    end
    out = out' '
  end
  say title out
  return

/* literals of several digits, beside the whole numbers that small NUMERIC
   DIGITS still compare exactly */
wide: procedure expose ops
  parse arg setting
  lits = '10 99 100 12345 123456 99999999999'
  vals = '9 10 99 100 101 12345 12346 123456 123457 99999999999 100000000000'
  bad = 0
  do i = 1 to words(vals)
    a = word(vals, i)
    do k = 1 to words(lits)
      lit = word(lits, k)
      do j = 1 to words(ops)
        op = word(ops, j)
        interpret setting'; do 2; if a' op lit 'then r = 1; else r = 0; end'
        interpret setting'; if a""' op lit'"" then s = 1; else s = 0'
        numeric digits 9; numeric fuzz 0
        if r \= s then do
          say 'differs:' setting a op lit
          bad = bad + 1
        end
      end
    end
  end
  say 'several digits' setting':' bad 'differ'
  return
