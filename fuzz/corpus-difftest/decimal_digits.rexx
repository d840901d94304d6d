list = 5 9 18 20 30
do w = 1 to words(list)
  numeric digits word(list, w)
  a = 1.23456789012345678901234567890123; b = 0.000987654321; c = 99999 ; e = -7
  say digits() a+0 b*3 a*b a/b a-b c*c c*c*c c/7 e//3 e%2 a**3 (a+b)**2 1/3 2/3 -1/3
  say length(a+b) substr(a*b, 2) (a/7 == a/7) (c+1 == 100000) (c*10 = 999990)
  numeric fuzz 1
  say (a = a + b/100000) (c = c+1) (1/3 = 0.33333) (a > b) (c <= c + 0.1)
  numeric fuzz 0
  numeric form engineering
  say 1e7*3 12345e5*1 0.000001*7 1/81 c*c*c*c 123.456e-12*1
  numeric form scientific
  say 1e7*3 12345e5*1 0.000001*7 c*c*c*c
end
