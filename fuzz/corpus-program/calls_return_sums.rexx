/* RETURN of a sum or difference of two internal calls: the calls run in
   order and the operator then sees whatever they returned */
say pair(1, 2) pair('1.5', 2) pair(999999999, 1) pair(' 3 ', 4) diff(10, 4)
say fib(10) order()
call trace_pair
signal on syntax name bad_sum
say pair('x', 1)
exit
bad_sum:
  say 'error' condition('E') 'at' sigl
  signal on syntax name no_value
  say nothing()
  exit
no_value:
  say 'error' condition('E') 'at' sigl
  exit
pair: return id(arg(1)) + id(arg(2))
diff: return id(arg(1)) - id(arg(2))
id: return arg(1)
fib: procedure
  parse arg k
  if k < 2 then return k
  return fib(k - 1) + fib(k - 2)
order: return seen('a') + seen('b') || ' ' || seen.
seen: seen. = seen.''arg(1); return 1
nothing: return id(1) + none()
none: return
trace_pair:
  trace i
  return id(2) - id(5)
