#!/usr/bin/env bash
# Big-number operations against Python's decimal module (libmpdec), in one
# run: multiplication and division of two numbers of D significant digits
# at NUMERIC DIGITS D (D = 1000, 10000 and 100000 by default), and 2**N at
# enough digits to be exact (N = 2,000,000). Both sides time their loop
# from inside (TIME('E'), time.perf_counter), best of three; the last column
# is the interpreter's time over Python's.
#
#   bench/bignum_ops.sh ./build/rexx [digits...]
set -u
rexx=${1:?usage: bignum_ops.sh path/to/rexx [digits...]}
shift
case $rexx in */*) ;; *) rexx=./$rexx ;; esac
sizes=${*:-1000 10000 100000}
power_n=${POWER_N:-2000000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Operands: digits from a fixed linear congruential sequence, the same on
# both sides; a has D digits, b has D digits (b < a).
cat >"$tmp/ops.rexx" <<'EOF'
parse arg op d reps
numeric digits d
a = digits_of(d, 12345)
b = digits_of(d, 67890)
a = '0.' || a
b = '0.' || b
best = ''
do 3
  call time 'R'
  select
    when op = 'mul' then do reps; c = a * b; end
    when op = 'div' then do reps; c = a / b; end
    when op = 'pow' then do reps; c = 2 ** d; end
  end
  t = time('E')
  if best = '' then best = t
  else if t < best then best = t
end
say best / reps
exit

digits_of: procedure
  parse arg n, seed
  numeric digits 12
  s = ''
  x = seed
  do while length(s) < n
    x = (x * 1103515245 + 12345) // 2147483648
    s = s || right(x // 1000000, 6, '0')
  end
  return overlay('7', left(s, n), 1)
EOF
cat >"$tmp/ops.py" <<'EOF'
import sys, time
from decimal import Decimal, getcontext, ROUND_HALF_UP
op, d, reps = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def digits_of(n, seed):
    s = []; x = seed; length = 0
    while length < n:
        x = (x * 1103515245 + 12345) % 2147483648
        s.append('%06d' % (x % 1000000)); length += 6
    s = ''.join(s)[:n]
    return '7' + s[1:]
ctx = getcontext(); ctx.prec = d if op != 'pow' else int(d * 0.30103) + 20; ctx.rounding = ROUND_HALF_UP
ctx.Emax = 999999999; ctx.Emin = -999999999
a = Decimal('0.' + digits_of(d, 12345)); b = Decimal('0.' + digits_of(d, 67890))
two = Decimal(2); n = d
best = None
for _ in range(3):
    t0 = time.perf_counter()
    if op == 'mul':
        for _ in range(reps): c = a * b
    elif op == 'div':
        for _ in range(reps): c = a / b
    else:
        for _ in range(reps): c = two ** n
    t = time.perf_counter() - t0
    best = t if best is None or t < best else best
print(best / reps)
EOF
# The power needs its result's digits: the REXX side sets them itself.
cat >"$tmp/pow.rexx" <<'EOF'
parse arg n reps
numeric digits n * 0.30103 % 1 + 20
best = ''
do 3
  call time 'R'
  do reps; c = 2 ** n; end
  t = time('E')
  if best = '' then best = t
  else if t < best then best = t
end
say best / reps
EOF

row() {
    local label=$1 r=$2 p=$3
    awk -v l="$label" -v r="$r" -v p="$p" 'BEGIN { printf "%-22s %12.6f %12.6f %8.2f\n", l, r, p, (p > 0 ? r / p : 0) }'
}
printf '%-22s %12s %12s %8s\n' operation "rexx s/op" "python s/op" ratio
for d in $sizes; do
    reps=$(( d <= 1000 ? 2000 : d <= 10000 ? 50 : 2 ))
    for op in mul div; do
        r=$("$rexx" "$tmp/ops.rexx" "$op" "$d" "$reps")
        p=$(python3 "$tmp/ops.py" "$op" "$d" "$reps")
        row "$op $d digits" "$r" "$p"
    done
done
r=$("$rexx" "$tmp/pow.rexx" "$power_n" 1)
p=$(python3 "$tmp/ops.py" pow "$power_n" 1)
row "2**$power_n" "$r" "$p"
