say nosuch(1)
