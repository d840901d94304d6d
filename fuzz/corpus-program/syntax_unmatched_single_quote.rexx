x = 1
say 'abc
