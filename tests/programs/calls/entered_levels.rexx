/* RETURN f(...) and CALL f chains: traps, SIGNAL from INTERPRET, errors
   and constructs inside the levels behave as in any other call */
say f(5)
call g 4
say result
say h(3)
say sigl
call k 3
say 'k' result
a = 1; b.1 = 2
say x(3) a b.1
numeric digits 5
say n(2) digits()
do i = 1 to 2
  say i loop(i)
end
signal on syntax name nothing
say none(3)
exit
f: procedure  /* a trap set at the bottom level catches its own error */
  parse arg n
  if n = 0 then do
    signal on syntax
    x = 1 / 0
    return 'no'
  end
  return f(n - 1)
syntax: return 'trapped' rc sigl
g: procedure
  arg n
  if n = 0 then return 'g bottom'
  call g n - 1
  return result '+'
h: procedure  /* SIGNAL from interpreted code ends the routine's INTERPRET */
  if arg(1) = 0 then interpret 'signal there'
  return h(arg(1) - 1)
there: return 'there' sigl
k:
  if arg(1) = 0 then return
  call k arg(1) - 1
  return
x: procedure expose a b.
  a = a + 1; b.1 = b.1 * 2
  if arg(1) = 0 then return a b.1
  return x(arg(1) - 1)
n: procedure
  numeric digits 12
  if arg(1) = 0 then return digits() 1/3
  return n(arg(1) - 1)
loop: procedure
  do j = 1 to 2
    if arg(1) = 0 then return 'z' j
    return loop(arg(1) - 1)
  end
none: procedure  /* nothing returned to a RETURN: the trap, copied to each level, catches 44.1 at each in turn */
  if arg(1) = 0 then return
  return none(arg(1) - 1)
nothing: say 'caught' rc sigl condition('D')
