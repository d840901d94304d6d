# Generates bigops.txt: long-operand cases whose REXX results equal the
# correctly rounded (half up) results, so an independent decimal library
# gives the expected values. Operands have at most DIGITS digits.
# Line: digits op a b expected-sign expected-digits expected-exponent
# (digits without trailing zeros; value = 0.digits x 10^exponent).
import random
from decimal import Decimal, Context, ROUND_HALF_UP, localcontext

rng = random.Random(4242)

def operand(d):
    n = rng.randint(1, d)
    if rng.random() < 0.3:
        # runs of 9s and 0s: the hard cases of quotient-digit estimation
        s = '9' + ''.join(rng.choice('90') if rng.random() < 0.9 else str(rng.randint(0, 9)) for _ in range(n - 1))
    else:
        s = str(rng.randint(1, 9)) + ''.join(str(rng.randint(0, 9)) for _ in range(n - 1))
    if rng.random() < 0.5:
        p = rng.randint(0, n)
        s = s[:p] + '.' + s[p:] if p < n else s
        if s.startswith('.'):
            s = '0' + s
    if rng.random() < 0.4:
        s = '-' + s
    return s

def tup(x):
    if x == 0:
        return '0', '0', '1'
    sign, digs, exp = x.normalize(Context(prec=10000)).as_tuple()
    ds = ''.join(map(str, digs)).rstrip('0') or '0'
    return ('1' if sign else '0'), ds, str(len(digs) + exp)

out = []
for d in (19, 20, 27, 50, 99, 150, 400, 1000):
    for _ in range(40 if d < 1000 else 10):
        a, b = operand(d), operand(d)
        op = rng.choice(['+', '-', '*', '/', '%', '//'])
        A, B = Decimal(a), Decimal(b)
        with localcontext() as ctx:
            ctx.prec = d
            ctx.rounding = ROUND_HALF_UP
            if op in ('+', '-'):
                # the whole of both operands lies inside the guard window
                if abs(A.adjusted() - B.adjusted()) > 0 or len(a.replace('-', '').replace('.', '')) > d or len(b.replace('-', '').replace('.', '')) > d:
                    pass
                exact = (A + B) if op == '+' else (A - B)
                # only when the exact result needs no truncation of an operand
                lo = min(A.as_tuple().exponent, B.as_tuple().exponent)
                hi = max(A.adjusted(), B.adjusted())
                if hi - lo + 1 > d + 1:
                    continue
                r = +exact
            elif op == '*':
                r = A * B
            elif op == '/':
                r = A / B
            else:
                q = A.__floordiv__(B) if False else None
                with localcontext() as c2:
                    c2.prec = 10000
                    qt = (A / B).to_integral_value(rounding='ROUND_DOWN')
                    if len(str(abs(qt))) > d:
                        continue
                    r = qt if op == '%' else A - B * qt
                r = +r
        out.append(' '.join([str(d), op, a, b, *tup(r)]))

with open(__file__.replace('gen_bigops.py', 'bigops.txt'), 'w') as f:
    f.write('\n'.join(out) + '\n')
