a. = 0; a.1 = 5; drop a.1
say a.1 a.2
drop a.3
say a.3
b.1 = 5; b. = 'x'; say b.1 b.99
i = 'abc'; c.i = 1; say c.i c.abc
drop i; say c.i
k = 'a b'; t.k = 'blank'; say t.k
k2 = 'x.y'; t.k2 = 'dotted'; say t.k2
j = 'x'; m = 'y'; say t.j.m
n = 3; d.n.n = 'nn'; say d.3.3
drop t.; say t.k
say e.
e. = 'stem'; say e. e.anything
