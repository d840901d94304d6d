do i = 0 to 5; a.i = i * 10; end
drop a.3
say a.0 a.3 a.5 a.6
a.7 = 'seven'; say a.007 a.7
a.1000000 = 'big'; say a.1000000
call p
say a.2 a.4
a. = 'x'
say a.1 a.3 a.1000000 a.2
j = -1; a.j = 'neg'; k = '-1'; say a.j a.k
exit
p: procedure expose a.2
  a.2 = 'exposed'
  a.4 = 'local'
  return
