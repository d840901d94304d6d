x = 1.0
if x then say 'no'
