#!/usr/bin/env bash
# Times e and pi to 1000 and 5000 digits (the series of bench_math's BM_E and
# BM_Pi) in Python's decimal module and in bc, for comparison with
# bench_math. Prints milliseconds per computation.
set -eu
for shown in 1000 5000; do
python3 - "$shown" <<'PY'
import sys, time
from decimal import Decimal, getcontext, ROUND_HALF_UP
shown = int(sys.argv[1])
ctx = getcontext(); ctx.prec = shown + 10; ctx.rounding = ROUND_HALF_UP
eps = Decimal('1E-%d' % (shown + 12))
def arctan(x):
    x = Decimal(x); x2 = x * x; t = 1 / x; s = t; k = 1
    while t > eps:
        t = t / x2; k += 2; term = t / k
        s = s - term if k % 4 == 3 else s + term
    return s
def pi(): return 16 * arctan(5) - 4 * arctan(239)
def e():
    s = Decimal(1); t = Decimal(1); k = 1
    while t > eps:
        t = t / k; s = s + t; k += 1
    return s
for name, f in (("pi", pi), ("e", e)):
    n = 0; t0 = time.perf_counter()
    while True:
        f(); n += 1
        if time.perf_counter() - t0 > 1: break
    print("python decimal %-2s %5d digits: %8.2f ms" % (name, shown, (time.perf_counter() - t0) * 1000 / n))
PY
for name in pi e; do
  if [ $name = pi ]; then body='p = 16 * a(5) - 4 * a(239)'; else body='x = 1; t = 1; k = 1; while (t > 0) { t = t / k; x = x + t; k = k + 1 }'; fi
  prog="scale = $shown + 10
define a(x) { auto x2, t, s, k, term, sg; x2 = x * x; t = 1 / x; s = t; k = 1; sg = 1;
  while (t > 0) { t = t / x2; k = k + 2; term = t / k; sg = -sg; if (sg < 0) s = s - term else s = s + term }
  return (s) }
$body
quit"
  t0=$EPOCHREALTIME
  echo "$prog" | bc -q >/dev/null
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" -v n="$name" -v d="$shown" 'BEGIN { printf "bc             %-2s %5d digits: %8.2f ms\n", n, d, (b - a) * 1000 }'
done
done
