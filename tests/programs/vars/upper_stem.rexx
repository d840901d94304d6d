s. = 'a'
upper s.
