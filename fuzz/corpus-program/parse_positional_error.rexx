p = 'x'
parse value 'abc' with 1 a +(p) b
