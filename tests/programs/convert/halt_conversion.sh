#!/usr/bin/env bash
# Runs helpers/long_conversion.rexx with the interpreter whose process id
# is $1, sends it SIGINT once the conversion runs, and shows its output.
rexx=$(readlink "/proc/$1/exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for how in c2d d2x; do
    mkfifo "$tmp/out.$how"
    "$rexx" helpers/long_conversion.rexx $how >"$tmp/out.$how" 2>&1 &
    child=$!
    exec 3<"$tmp/out.$how"
    IFS= read -r line <&3
    echo "$how: $line"
    sleep 0.5
    kill -INT $child
    cat <&3
    wait $child
    echo "$how: status $?"
    exec 3<&-
done
