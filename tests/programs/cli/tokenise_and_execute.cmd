-ce
x
y
