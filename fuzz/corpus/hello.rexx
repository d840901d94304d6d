say "Hello," arg(1)
