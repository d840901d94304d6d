say 'never'
x = (1 +
