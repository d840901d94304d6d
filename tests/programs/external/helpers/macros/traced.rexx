trace r
y = arg(1) * 2
return y
