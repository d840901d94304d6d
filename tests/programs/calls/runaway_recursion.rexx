call f
f: call f
