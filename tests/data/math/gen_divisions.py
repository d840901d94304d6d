# Long division digit by digit, as the interpreter defines it, on digit lists,
# then normalise, round to d, strip fraction zeros: writes divisions.txt, the
# reference for the digits and exponents of quotients and remainders.
import random, sys

def parse(s):
    neg = s.startswith('-'); s = s.lstrip('-')
    e = 0
    if 'E' in s:
        s, es = s.split('E'); e = int(es)
    if '.' in s:
        ip, fp = s.split('.')
    else:
        ip, fp = s, ''
    digs = (ip + fp).lstrip('0')
    lead = len(ip + fp) - len(digs)
    if not digs: return ([0], 1, False)
    exp = len(ip) - lead + e
    return ([int(c) for c in digs], exp, neg)

def cmp_digits(w, b):
    # compare window w (list) with b as numbers of equal length alignment: w may be longer
    if len(w) != len(b):
        return 1 if len(w) > len(b) else -1
    for x, y in zip(w, b):
        if x != y: return 1 if x > y else -1
    return 0

def divide(A, B, mode, d):
    ad, aexp, aneg = A; bd, bexp, bneg = B
    lB = min(len(bd), d + 1); bdig = bd[:lB]
    adig = ad[:d + 1]
    qexp = aexp - bexp + 1
    pos = 0
    def nextd():
        nonlocal pos
        v = adig[pos] if pos < len(adig) else 0
        pos += 1
        return v
    w = [nextd() for _ in range(lB)]
    dropped = 0
    if cmp_digits(w, bdig) < 0:
        w.append(nextd()); qexp -= 1
    q = []
    while len(q) < d + 1:
        qd = 0
        if len(w) > lB and w[0] == 0:
            w.pop(0); dropped += 1
        if mode in (1, 2) and len(q) >= qexp:
            break
        while len(w) > lB or cmp_digits(w, bdig) >= 0:
            # subtract bdig from last lB positions
            borrow = 0
            for i in range(lB):
                j = len(w) - 1 - i
                t = w[j] - bdig[lB - 1 - i] - borrow
                borrow = 1 if t < 0 else 0
                w[j] = t + 10 if t < 0 else t
            if borrow:
                w[len(w) - lB - 1] -= 1
            qd += 1
            if len(w) > lB and w[0] == 0:
                w.pop(0); dropped += 1
        q.append(qd)
        # exact: every dividend digit has been brought down and divided
        if pos >= len(adig) and all(x == 0 for x in w):
            break
        w.append(nextd())
    if mode == 0:
        digs, exp, neg = q, qexp, aneg != bneg
    elif mode == 1:
        digs, exp, neg = q, qexp, aneg != bneg
        if len(digs) == d + 1 and digs[-1] != 0: return 'E'
        if qexp > d: return 'E'
    else:
        if qexp > d or (len(q) == d + 1 and q[-1] != 0): return 'E'
        rest = adig[pos:] if pos < len(adig) else []
        digs = (w + rest)[:d + 1]
        exp = aexp - dropped
        neg = aneg
    return finish(digs, exp, neg, d)

def finish(digs, exp, neg, d):
    if not digs: digs = [0]
    # strip fraction zeros
    while len(digs) > 1 and len(digs) > exp and digs[-1] == 0: digs.pop()
    # normalise
    while len(digs) > 1 and digs[0] == 0: digs.pop(0); exp -= 1
    if digs == [0]: return '0 0 1'
    # round
    if len(digs) > d:
        up = digs[d] >= 5; digs = digs[:d]
        if up:
            i = d - 1
            while i >= 0 and digs[i] == 9: digs[i] = 0; i -= 1
            if i >= 0: digs[i] += 1
            else: digs[0] = 1; exp += 1
    while len(digs) > 1 and len(digs) > exp and digs[-1] == 0: digs.pop()
    return '%d %s %d' % (1 if neg else 0, ''.join(map(str, digs)), exp)

rng = random.Random(777)
def operand(maxlen=6):
    n = rng.randint(1, maxlen)
    s = str(rng.randint(1, 9)) + ''.join(str(rng.choice([0, 0, rng.randint(0, 9)])) for _ in range(n - 1))
    if rng.random() < 0.25: s += '0' * rng.randint(1, 8)  # trailing zeros: exact quotients keep them
    r = rng.random()
    if r < 0.3:
        p = rng.randint(0, len(s)); s = (s[:p] or '0') + '.' + s[p:]
    elif r < 0.6:
        if rng.random() < 0.5: s = s[0] + '.' + s[1:] if len(s) > 1 else s
        s = s + 'E' + rng.choice(['', '+', '-']).replace('-', '-') + str(rng.randint(0, 12))
    if rng.random() < 0.3: s = '-' + s
    return s
cases, want = [], []
for k in range(800):
    # the first half as before; then wider DIGITS and operands longer than DIGITS
    d = rng.randint(1, 7) if k < 400 else rng.choice([1, 3, 5, 9, 9, 12, 16])
    a, b = operand(6 if k < 400 else d + 3), operand(6 if k < 400 else 4)
    mode = rng.choice([0, 1, 2]) if k < 400 else rng.choice([0, 0, 1, 2])
    A, B = parse(a), parse(b)
    r = divide(A, B, mode, d)
    cases.append('%d %s %s %s' % (d, ['/', '%', '//'][mode], a, b)); want.append(r)
# the layout that long division decides at once: nine digits of 1.00000000E+9
for d, a, b in [(9, '1.00000000E+9', '1'), (9, '1E+10', '1'), (9, '1.50E+12', '3'), (5, '1.0000E+7', '2')]:
    cases.append('%d / %s %s' % (d, a, b)); want.append(divide(parse(a), parse(b), 0, d))
with open(__file__.replace('gen_divisions.py', 'divisions.txt'), 'w') as f:
    f.write(''.join('%s %s\n' % (c, w) for c, w in zip(cases, want)))
