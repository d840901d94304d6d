numeric digits 9
t = 0; p = 1; q = 0.5
do i = 1 to 60
  t = t + i * 1.5
  p = p * 3
  q = q / 2 + i
  if i // 10 = 0 then say i t p q format(q, 3, 2) trunc(q, 4) abs(-q) max(t, p) min(q, 1)
end
numeric digits 20
x = 123456789 * 987654321; say x x+1 x-0.5 x/3 x//7 x%7
numeric digits 5
say 99999 + 1 99999 * 9 12345.6 + 0 0.1 + 0.2 -0 + 0 1e99999 * 1
numeric digits 30
say 2**100 (2**100 + 1) / 3 1 / 7
say 9999999999 * 9999999999 12345678901234567890 + 1
