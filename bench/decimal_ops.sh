#!/usr/bin/env bash
# Decimal fractions against Python's decimal module, in one run: + - * / and
# the comparison < on two decimal fractions at NUMERIC DIGITS 9 and 20
# (Python: getcontext().prec, ROUND_HALF_UP). Both sides time their loops
# from inside (TIME('E'), time.perf_counter), best of five, and pair them the
# same way: the loop "c = a OP b" less the loop "c = a", so that what is
# left is the operation and what it costs to keep its result. The last
# column is the interpreter's time over Python's.
#
#   bench/decimal_ops.sh ./build/rexx [reps]
set -u
rexx=${1:?usage: decimal_ops.sh path/to/rexx [reps]}
case $rexx in */*) ;; *) rexx=./$rexx ;; esac
reps=${2:-1000000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/ops.rexx" <<'EOF'
parse arg op d a b reps
numeric digits d
best = ''
base = ''
do 5
  call time 'R'
  do i = 1 to reps; c = a; end
  t = time('E')
  if base = '' | t < base then base = t
  call time 'R'
  select
    when op = '+' then do i = 1 to reps; c = a + b; end
    when op = '-' then do i = 1 to reps; c = a - b; end
    when op = '*' then do i = 1 to reps; c = a * b; end
    when op = '/' then do i = 1 to reps; c = a / b; end
    when op = '<' then do i = 1 to reps; c = a < b; end
  end
  t = time('E')
  if best = '' | t < best then best = t
end
numeric digits 12
say format((best - base) / reps * 1e9, , 1)
EOF
cat >"$tmp/ops.py" <<'EOF'
import sys, time
from decimal import Decimal, getcontext, ROUND_HALF_UP
op, d, a, b, reps = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
ctx = getcontext(); ctx.prec = d; ctx.rounding = ROUND_HALF_UP
a = Decimal(a); b = Decimal(b)
def loop(op):
    t0 = time.perf_counter()
    if op == '=':
        for i in range(reps): c = a
    elif op == '+':
        for i in range(reps): c = a + b
    elif op == '-':
        for i in range(reps): c = a - b
    elif op == '*':
        for i in range(reps): c = a * b
    elif op == '/':
        for i in range(reps): c = a / b
    else:
        for i in range(reps): c = a < b
    return time.perf_counter() - t0
best = min(loop(op) for _ in range(5))
base = min(loop('=') for _ in range(5))
print('%.1f' % ((best - base) / reps * 1e9))
EOF

printf '%-8s %-4s %12s %12s %8s\n' digits op "rexx ns/op" "python ns/op" ratio
for case in "9 12345.67 0.0175" "20 1234567.891011121314 3.14159"; do
    set -- $case
    d=$1 a=$2 b=$3
    for op in + - '*' / '<'; do
        r=$("$rexx" "$tmp/ops.rexx" "$op" "$d" "$a" "$b" "$reps")
        p=$(python3 "$tmp/ops.py" "$op" "$d" "$a" "$b" "$reps")
        awk -v d="$d" -v o="$op" -v r="$r" -v p="$p" \
            'BEGIN { printf "%-8s %-4s %12.1f %12.1f %8.2f\n", d, o, r, p, (p > 0 ? r / p : 0) }'
    done
done
