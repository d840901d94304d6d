#!/usr/bin/env bash
# Runs the interpreter whose process id is $1 on a FIFO named as the
# program, and with a FIFO as the German message file; each run must end at
# once (a blocking open would wait for a writer that never comes).
rexx=$(readlink "/proc/$1/exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkfifo "$tmp/prog.rexx" "$tmp/de.mtb"
timeout 10 "$rexx" "$tmp/prog.rexx" 2>&1 | sed "s#$tmp#{tmp}#g"
echo "program: status ${PIPESTATUS[0]}"
echo "say 'a' + 1" >"$tmp/bad.rexx"
TOLMAR_LANG=de TOLMAR_LANG_DIR=$tmp timeout 10 "$rexx" "$tmp/bad.rexx" 2>&1 | sed "s#$tmp#{tmp}#g"
echo "messages: status ${PIPESTATUS[0]}"
