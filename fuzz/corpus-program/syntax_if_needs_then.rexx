if a = 1
say 1
