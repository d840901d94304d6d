numeric digits 5
say 1/3 123456 + 1 2 * 3
numeric digits
say 1/3
numeric fuzz 1
say (123456789 = 123456788) (123456789 == 123456788)
numeric fuzz
say 123456789 = 123456788
numeric form engineering
say 1.2E10 * 1 1.2E7 * 1
numeric form scientific
say 1.2E10 * 1
numeric form value 'e'
say 1.2E10 * 1
numeric form
say 1.2E10 * 1
numeric digits 20
say 12345678901234567 + 1
