#!/usr/bin/env bash
# Runs helpers/waiting.rexx with the interpreter whose process id is $1 and
# sends the interpreter alone SIGTERM, then SIGINT, while its command runs:
# the command gets the signal (a shell's command line in every process the
# shell started), the interpreter halts at its next clause.
rexx=$(readlink "/proc/$1/exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for run in "TERM direct" "INT direct" "TERM shell"; do
    set -- $run
    mkfifo "$tmp/out"
    "$rexx" helpers/waiting.rexx $2 >"$tmp/out" 2>/dev/null &
    child=$!
    exec 3<"$tmp/out"
    IFS= read -r line <&3
    echo "$run: $line"
    sleep 0.3
    kill -$1 $child
    cat <&3
    wait $child
    echo "$run: status $?"
    exec 3<&-
    rm "$tmp/out"
done
