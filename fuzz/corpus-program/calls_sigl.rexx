call r
say sigl
x = f()
say sigl
exit
r: return
f: return sigl
