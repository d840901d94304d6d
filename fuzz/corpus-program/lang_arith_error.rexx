say 'a' + 1
