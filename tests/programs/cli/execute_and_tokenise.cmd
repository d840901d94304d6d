-e
-c
x
y
