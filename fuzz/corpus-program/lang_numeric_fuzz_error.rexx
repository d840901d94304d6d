numeric digits 5
numeric fuzz 5
