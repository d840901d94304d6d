do k = 1 to 2
  if k = 2 then numeric digits 20
  say -12345678901234
end
numeric digits 9
do k = 1 to 2
  numeric form engineering
  x = 1.2E10 * 1
  numeric form scientific
  say x 1.2E10 * 1
end
