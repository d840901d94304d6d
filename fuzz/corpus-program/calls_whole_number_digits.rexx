/* the whole-number shortcuts of calls, IF and sums give way to the digits */
k = 99; big = 123; other = 124
numeric digits 2
say f(k + 1) f(k - 0) f(big - 0) f(k - 98) f(-1 + k)
if big = other then r1 = 'same'; else r1 = 'different'
if big'' = other'' then r2 = 'same'; else r2 = 'different'
if big < other then r3 = 'less'; else r3 = 'not less'
if big'' < other'' then r4 = 'less'; else r4 = 'not less'
say r1 r2 r3 r4
say twice(50) twice(40)
numeric digits 3
numeric fuzz 1
if big = other then say 'same under fuzz'
exit
f: procedure
  parse arg x
  return x
twice: procedure
  parse arg n
  return f(n) + f(n)
