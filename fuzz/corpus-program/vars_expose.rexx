a.1 = 'one'; a.2 = 'two'; x = 'xx'
call p1
say a.1 a.2 a.3
list = 'x b.'
b.7 = 'seven'
call p2
say x b.7
call p3
say c.1 c.2
i = 2; a.2 = 'before'
call p4
say a.2
call p5
say h
exit
p1: procedure expose a.
  a.3 = 'three'
  return
p2: procedure expose (list)
  x = 'changed'; b.7 = 'new'
  return
p3: procedure expose c.1
  c.1 = 'c1'; c.2 = 'c2'
  return
p4: procedure expose i a.i
  a.i = 'after'
  return
p5: procedure
  h = 'hidden'
  return
