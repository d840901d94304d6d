/* numeric tails across the chunks of a stem's array */
do i = 0 to 600; a.i = i * 2; end
say a.0 a.255 a.256 a.257 a.511 a.512 a.600 a.601
b.3 = 'x'; b.100 = 'y'; b.200 = 'z'; b.9 = 'w'
say b.3 b.9 b.100 b.200 b.150 b.201
do i = 1 to 50; k = i * 1000; c.k = i; end
say c.1000 c.25000 c.50000 c.500 c.50001
s = 0
do j = 600 to 0 by -1; d.j = j; end
do j = 0 to 600; s = s + d.j; end
say s d.0 d.300 d.600
drop a.300
say a.299 a.300 a.301
a.300 = 'back'; say a.300
call p
say a.260 a.270
a. = 'new'
say a.5 a.300 a.600 a.1000
say e.700 e.0
f. = 0
do i = 1 to 1000 by 7; f.i = f.i + i; end
t = 0
do i = 1 to 1000; t = t + f.i; end
say t f.8 f.9
g.1 = 'one'; g.01 = 'zero one'; g.1.1 = 'pair'; k = 1; say g.1 g.01 g.k.k
/* strings and numbers taking turns in the same entries */
do r = 1 to 3
  do i = 0 to 700; m.i = i; end
  do i = 0 to 700 by 3; m.i = 'v'i; end
  do i = 0 to 700 by 2; m.i = i * r; end
end
say m.0 m.1 m.3 m.6 m.699 m.700
exit
p: procedure expose a.260
  a.260 = 'exposed'
  a.270 = 'local'
  return
