signal (x)
