parse value 'a b' a b
