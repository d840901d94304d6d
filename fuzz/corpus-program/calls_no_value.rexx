say f()
exit
f: return
