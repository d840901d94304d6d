#!/usr/bin/env bash
# The output file of -c: written whole or not at all, never through a
# symbolic link, and runnable with -e; damaged blocks give the error.
#
#   tokenise_output_test.sh REXX
set -u
rexx=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
umask 022
fail() { echo "tokenise output test: $*"; exit 1; }
leftovers() { ls -A "$1" | grep -c '\.tmp$'; }

printf 'parse arg x\nsay "ran" x\nexit 7\n' >good.rexx
printf 'say (1\n' >bad.rexx

# a failed tokenise leaves the old file as it was, and nothing else
printf 'old contents\n' >out.tok
"$rexx" -c bad.rexx out.tok >/dev/null 2>err.txt && fail "-c of a syntax error succeeded"
grep -q '^Error 36 running' err.txt || fail "unexpected message: $(cat err.txt)"
[ "$(cat out.tok)" = "old contents" ] || fail "the old output was changed"
[ "$(leftovers .)" = 0 ] || fail "a temporary file was left behind"

# a good one replaces it, with the mode of a new file
"$rexx" -c good.rexx out.tok || fail "-c failed"
[ "$(stat -c %a out.tok)" = 644 ] || fail "mode $(stat -c %a out.tok)"
out=$("$rexx" -e out.tok a b)
rc=$?
[ "$out" = "ran a b" ] && [ $rc = 7 ] || fail "-e gave '$out' and $rc"

# a symbolic link at the output name is replaced, its target untouched
printf 'precious\n' >precious.txt
ln -s precious.txt link.tok
"$rexx" -c good.rexx link.tok || fail "-c over a link failed"
[ -L link.tok ] && fail "the link was followed"
[ "$(cat precious.txt)" = precious ] || fail "the link's target was written"
cmp -s link.tok out.tok || fail "the block written over the link differs"

# an output that cannot be replaced (a folder) gives the error and stays
mkdir folder.tok
"$rexx" -c good.rexx folder.tok >/dev/null 2>err.txt && fail "-c over a folder succeeded"
grep -q 'Unable to open output file for writing' err.txt || fail "unexpected message: $(cat err.txt)"
[ -d folder.tok ] || fail "the folder went"
[ "$(leftovers .)" = 0 ] || fail "a temporary file was left behind"

# a program without clauses runs and ends with status 0; a block with
# another version text runs
printf '/* nothing */\n' >nothing.rexx
"$rexx" -c nothing.rexx nothing.tok || fail "-c of an empty program failed"
out=$("$rexx" -e nothing.tok 2>&1) && [ -z "$out" ] || fail "-e of an empty program gave '$out' ($?)"
cp out.tok version.tok
printf 'REXX-Other' | dd of=version.tok bs=1 seek=32 conv=notrunc 2>/dev/null
out=$("$rexx" -e version.tok v)
[ $? = 7 ] && [ "$out" = "ran v" ] || fail "-e of another version gave '$out'"

# damaged blocks: truncated, padded, another format level, random bytes
head -c -1 out.tok >truncated.tok
{ cat out.tok; printf '\0'; } >padded.tok
cp out.tok level.tok
printf '\011' | dd of=level.tok bs=1 seek=228 conv=notrunc 2>/dev/null
head -c 4096 /dev/urandom >random.tok
: >empty.tok
for f in truncated padded level random empty; do
    "$rexx" -e $f.tok >/dev/null 2>err.txt && fail "-e ran $f.tok"
    grep -q 'The supplied file is not a valid Tolmar tokenised file' err.txt ||
        fail "$f.tok: unexpected message: $(cat err.txt)"
done
# a tokenised file named by /dev/stdin is read to its end
out=$("$rexx" -e /dev/stdin x <out.tok) || [ $? = 7 ] || fail "-e of /dev/stdin failed"
[ "$out" = "ran x" ] || fail "-e of /dev/stdin gave '$out'"
exit 0
