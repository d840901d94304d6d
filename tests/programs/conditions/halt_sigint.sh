#!/usr/bin/env bash
# Runs helpers/halt_child.rexx with the interpreter whose process id is $1,
# waits for its first line, sends it SIGINT and shows the rest of its output
# and its exit status.
rexx=$(readlink "/proc/$1/exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for how in trap none; do
    mkfifo "$tmp/out.$how"
    "$rexx" helpers/halt_child.rexx $how >"$tmp/out.$how" 2>&1 &
    child=$!
    exec 3<"$tmp/out.$how"
    IFS= read -r line <&3
    echo "$how: $line"
    kill -INT $child
    # the traceback names whichever clause of line 7 ran last
    sed -e "s#$PWD#{dir}#" -e '/^ *7 +++ /d' <&3
    wait $child
    echo "$how: status $?"
    exec 3<&-
done
