say '1g'x
