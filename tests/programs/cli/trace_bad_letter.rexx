say 'never'
