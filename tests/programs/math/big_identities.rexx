/* Numbers of thousands of digits: products long enough for the
   number-theoretic transform, quotients for Newton's iteration, squares
   and cubes through **, exact and rounded to DIGITS */
numeric digits 20000
x = 7 || copies(1234567890, 400)
y = 3 || copies(9876543210, 350)
p = x * y
say length(x) length(y) length(p) left(p, 12) right(p, 12)
say (p / y = x) (p % x = y) (p // y) (p // (y + 1) = p - (y + 1) * (p % (y + 1)))
say (x + 1) ** 2 - x ** 2 - 2 * x
n = 10 ** 5000 - 1
say (n * n + 2 * n + 1 = 10 ** 10000) length(n * n)
numeric digits 4000
do e = 1 to 3
  select
    when e = 1 then r = x * y
    when e = 2 then r = x / y
    otherwise r = x ** 3
  end
  say length(r) left(r, 20) right(r, 20)
end
