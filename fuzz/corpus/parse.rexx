parse upper caseless var line a b . c 3 d +2 e -1 f =(g) h '/' i (j)
parse value time() with hh ':' mm ':' ss
arg x, y
pull z
parse source s; parse version v; parse linein w
