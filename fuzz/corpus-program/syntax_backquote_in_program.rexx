say `x
