#!/usr/bin/env bash
# Memory of deep recursion: peak resident set of a one-argument PROCEDURE
# function recursing to a depth (default 200,000), for the interpreter and
# for Python running the same function in the same run. Bytes per level are
# (peak at the depth - peak at depth 1) / depth. Four REXX shapes: the
# argument read by PARSE ARG and by ARG(1), both returning the call's value
# as it is, one assigning it to a variable first, and one that adds to it
# after the call returns.
#
#   bench/recursion.sh ./build/rexx [depth]
#   PYTHON=python3.12 bench/recursion.sh ./build/rexx
set -u
rexx=${1:?usage: recursion.sh path/to/rexx [depth]}
depth=${2:-200000}
python=${PYTHON:-python3}
case $rexx in */*) ;; *) rexx=./$rexx ;; esac
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '%s\n' "parse arg n; say f(n); exit" \
    "f: procedure; parse arg k; if k = 0 then return 0; return f(k - 1)" >"$tmp/parse.rexx"
printf '%s\n' "parse arg n; say f(n); exit" \
    "f: procedure; if arg(1) = 0 then return 0; return f(arg(1) - 1)" >"$tmp/arg.rexx"
printf '%s\n' "parse arg n; say f(n); exit" \
    "f: procedure; parse arg k; if k = 0 then return 0; v = f(k - 1); return v" >"$tmp/assign.rexx"
printf '%s\n' "parse arg n; say f(n); exit" \
    "f: procedure; parse arg k; if k = 0 then return 0; return f(k - 1) + 1" >"$tmp/add.rexx"
cat >"$tmp/rec.py" <<'PY'
import sys, threading
sys.setrecursionlimit(10 * int(sys.argv[1]) + 1000)
threading.stack_size(1 << 30)
def f(k):
    if k == 0:
        return 0
    return f(k - 1)
def main():
    print(f(int(sys.argv[1])))
t = threading.Thread(target=main)
t.start()
t.join()
PY

# Peak resident set in KB of a command, or "-" when it fails.
peak() {
    /usr/bin/time -o "$tmp/peak" -f '%M' "$@" >/dev/null 2>&1 || { echo -; return; }
    tail -n 1 "$tmp/peak"
}

row() {
    local name=$1
    shift
    local base top
    base=$(peak "$@" 1)
    top=$(peak "$@" "$depth")
    if [ "$base" = - ] || [ "$top" = - ]; then
        printf '%-22s %12s %14s\n' "$name" failed -
        return
    fi
    printf '%-22s %9.1f MB %14d\n' "$name" "$(awk -v k="$top" 'BEGIN { print k / 1024 }')" \
        $(( (top - base) * 1024 / depth ))
}

echo "recursion to depth $depth: peak resident set and bytes per level"
printf '%-22s %12s %14s\n' program peak bytes/level
row "rexx PARSE ARG" "$rexx" "$tmp/parse.rexx"
row "rexx ARG(1)" "$rexx" "$tmp/arg.rexx"
row "rexx v = f(k - 1)" "$rexx" "$tmp/assign.rexx"
row "rexx f(k - 1) + 1" "$rexx" "$tmp/add.rexx"
if command -v "$python" >/dev/null; then
    row "python $("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')" "$python" -S "$tmp/rec.py"
else
    echo "python: $python not found"
fi
