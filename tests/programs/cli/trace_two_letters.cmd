-tAB
x
