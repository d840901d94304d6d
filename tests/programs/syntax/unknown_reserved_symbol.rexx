.foo = 2
