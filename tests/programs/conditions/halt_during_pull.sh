#!/usr/bin/env bash
# Runs helpers/halt_pull_child.rexx with the interpreter whose process id is
# $1. Once the child waits in PULL it gets SIGINT; when the signal has been
# taken, the child is given its input line.
rexx=$(readlink "/proc/$1/exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap '' PIPE
mkfifo "$tmp/in" "$tmp/out"
"$rexx" helpers/halt_pull_child.rexx <"$tmp/in" >"$tmp/out" 2>&1 &
child=$!
exec 4>"$tmp/in" 3<"$tmp/out"
IFS= read -r line <&3
echo "$line"
# the states of all the child's threads (the interpreter runs on a thread of
# its own while the first one waits for it): "S" once every one is asleep
state() { sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' /proc/$child/task/*/status 2>/dev/null | sort -u | tr -d '\n'; }
pending() { grep -E '^(SigPnd|ShdPnd):' "/proc/$child/status" 2>/dev/null | grep -qv ':[[:space:]]*0*$'; }
for _ in $(seq 2000); do [ "$(state)" = S ] && break; done
kill -INT $child
for _ in $(seq 2000); do pending || break; done
echo hello >&4
exec 4>&-
cat <&3
wait $child
echo "status $?"
