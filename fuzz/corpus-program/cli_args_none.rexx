say arg() arg(1,'E')
