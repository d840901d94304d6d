#!/usr/bin/env bash
# Reading standard input line by line: PARSE PULL and LINEIN against
# Python's `for line in sys.stdin`, in one run. The input is LINES lines of
# about 40 bytes (1,000,000 by default), written once into a temporary
# file; each program counts the lines and their bytes and prints both, so
# that all of them read every line. Whole-process wall time, best of
# three; the last column is the interpreter's time over Python's.
#
#   bench/stdin.sh ./build/rexx
set -u
rexx=${1:?usage: stdin.sh path/to/rexx}
case $rexx in */*) ;; *) rexx=./$rexx ;; esac
lines=${LINES_N:-1000000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "record %d of the input, with some words\n", i }' \
    >"$tmp/in.txt"
cat >"$tmp/pull.rexx" <<'REXX'
n = 0; b = 0
do while lines() > 0
  parse pull l
  n = n + 1; b = b + length(l)
end
say n b
REXX
cat >"$tmp/linein.rexx" <<'REXX'
n = 0; b = 0
do while lines() > 0
  l = linein()
  n = n + 1; b = b + length(l)
end
say n b
REXX
cat >"$tmp/read.py" <<'PY'
import sys
n = b = 0
for line in sys.stdin:
    n += 1
    b += len(line) - 1
print(n, b)
PY

# best of three wall times of a command reading the input; prints seconds
best_of() {
    local best= t0 t1 t
    for _ in 1 2 3; do
        t0=$(date +%s.%N)
        "$@" <"$tmp/in.txt" >"$tmp/out" || { echo FAILED; return; }
        t1=$(date +%s.%N)
        t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

py=$(best_of python3 -S "$tmp/read.py")
expect=$(cat "$tmp/out")
printf '%-12s %8s s\n' "python" "$py"
for form in pull linein; do
    t=$(best_of "$rexx" "$tmp/$form.rexx")
    got=$(cat "$tmp/out")
    [ "$got" = "$expect" ] || { echo "$form: printed '$got', expected '$expect'"; exit 1; }
    printf '%-12s %8s s  %s\n' "$form" "$t" "$(awk -v a="$t" -v b="$py" 'BEGIN { printf "%.2f", a / b }')"
done
