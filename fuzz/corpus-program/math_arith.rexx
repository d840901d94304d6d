/* Arithmetic results as REXX shows them */
say 7 % 2 7 // 2 (-7) // 2 7 // -2 (-7) % 2
say 1/3 2/3 1/8 1/0.001 10/0.01 2**-1 0**0 10**3
say ' - 1.50E+2 ' + 0 1.50 + 0 1.50 + 1 0 - 0
say 123456789 + 0 1234567890 + 0 0.000001 + 0 0.0000001 + 0
say 1E+20 + 1 1 + 1E-20
numeric digits 3
say 1234 + 0.4 1000 - 999 99.96 + 0
numeric digits 9
say 999999999 + 1
numeric fuzz 1
say (1.00000001 = 1.00000004) (1.00000001 < 1.00000006) (10 = 9.999999999)
numeric fuzz 0
do i = -10 to -5; end
say i
numeric digits 50
say 1/7
say 2**100
numeric digits 5
numeric form engineering
say 1.2E+7 * 1 12000000 + 0 1E-7 * 1
