#!/usr/bin/env bash
# Runs one program test case against the built interpreter and compares its
# standard output, standard error and exit status with the expected ones.
#
#   run_program_test.sh REXX CASE [tokenised]   (CASE: the path without extension)
#
# With "tokenised" the program is first tokenised (rexx -c, with the case's
# environment) and the case then runs from its tokenised form (rexx -e)
# against the same expected files; the tokenised file has the program's
# name, lies in a folder that links to the rest of the case's folder, and
# that folder is shown as {dir} too. A program that cannot be tokenised (a
# syntax error) is compared as -c reports it. Cases given by a .cmd file
# do not run this way.
#
# Files of a case (only the first is required):
#   CASE.rexx    the program; or CASE.cmd: the whole command line, one word
#                per line, with {prog} for CASE.rexx and {dir} for its folder
#   CASE.opts    switches placed before the program name, one per line
#   CASE.args    arguments after the program name, one per line
#   CASE.in      standard input (otherwise /dev/null)
#   CASE.env     VAR=value lines added to the environment ({dir} is the
#                case's folder, {build} the folder of the interpreter)
#   CASE.out     expected standard output (default: empty)
#   CASE.err     expected standard error (default: empty)
#   CASE.rc      expected exit status as the shell sees it (default: 0)
#   CASE.nosan   (empty) the case is not run in the sanitizer build
#   CASE.notok   (empty) the case does not run from its tokenised form: it
#                tests something the tokenised form has no part in
#   CASE.tok.out, CASE.tok.err, CASE.tok.rc   expected results of the
#                tokenised run where they differ from the others by more
#                than the clause text of trace and traceback lines
#                (SOURCELINE, the clause text of an external routine read
#                from source)
# A case is stopped after TOLMAR_TEST_TIMEOUT seconds (default 20).
# The case runs in its own folder. In the actual output the case's folder
# is replaced by {dir} and the interpreter's path (its argument 0, shown by
# the usage text) by {rexx}, so that messages naming the program compare
# equal wherever the tree is checked out.
set -u
rexx=$1
case=$2
mode=${3:-source}
dir=$(cd "$(dirname "$case")" && pwd -P)
name=$(basename "$case")
build=$(cd "$(dirname "$rexx")" && pwd -P)

words=()
at=-1  # the place of the program's name among the words
if [ -f "$case.cmd" ]; then
    while IFS= read -r w || [ -n "$w" ]; do
        w=${w//\{prog\}/$dir/$name.rexx}
        w=${w//\{dir\}/$dir}
        words+=("$w")
    done <"$case.cmd"
else
    if [ -f "$case.opts" ]; then
        while IFS= read -r w || [ -n "$w" ]; do words+=("$w"); done <"$case.opts"
    fi
    at=${#words[@]}
    words+=("")
    if [ -f "$case.args" ]; then
        while IFS= read -r w || [ -n "$w" ]; do words+=("$w"); done <"$case.args"
    fi
fi

envs=()
if [ -f "$case.env" ]; then
    while IFS= read -r w || [ -n "$w" ]; do
        w=${w//\{dir\}/$dir}
        [ -n "$w" ] && envs+=("${w//\{build\}/$build}")
    done <"$case.env"
fi
input=/dev/null
[ -f "$case.in" ] && input=$case.in

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() {
    (cd "$dir" && exec env -u TOLMAR_LANG -u TOLMAR_LANG_DIR -u TOLMAR_MACROS \
        -u TOLMAR_SUFFIXES -u TOLMAR_OPTIONS "${envs[@]}" \
        timeout "${TOLMAR_TEST_TIMEOUT:-20}" "$rexx" "$@")
}
tokdir=
program=$dir/$name.rexx
if [ "$mode" = tokenised ]; then
    tokdir=$tmp/tok
    mkdir "$tokdir"
    program=$tokdir/$name.rexx
    # the rest of the case's folder is reachable beside the tokenised file,
    # for programs that find their helpers from their own name
    for entry in "$dir"/* "$dir"/.[!.]*; do
        [ -e "$entry" ] && [ "$entry" != "$dir/$name.rexx" ] && ln -s "$entry" "$tokdir/"
    done
fi
[ $at -ge 0 ] && words[$at]=$program
if [ -z "$tokdir" ]; then
    run "${words[@]}" <"$input" >"$tmp/out" 2>"$tmp/err"
    rc=$?
else
    run -c "$dir/$name.rexx" "$program" </dev/null >"$tmp/out" 2>"$tmp/err"
    rc=$?
    # the program's own switches go before -e; the error of a program
    # that cannot be tokenised is the case's result
    if [ $rc -eq 0 ] && [ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ]; then
        run "${words[@]:0:$at}" -e "${words[@]:$at}" <"$input" >"$tmp/out" 2>"$tmp/err"
        rc=$?
    fi
fi

# the case's folder is shown as {dir}; the paths are matched as plain text,
# whatever characters they hold
sed_literal() { printf '%s' "$1" | sed -e 's/[]\/$*.^[#&]/\\&/g'; }
rexx_re=$(sed_literal "$rexx")
dir_re=$(sed_literal "$dir")
tok_re='{dir}'
[ -n "$tokdir" ] && tok_re=$(sed_literal "$tokdir")
for f in out err; do
    sed -i -e "s#$rexx_re#{rexx}#g" -e "s#$tok_re#{dir}#g" -e "s#$dir_re#{dir}#g" "$tmp/$f"
done
# AddressSanitizer's notice that it leaves the clean-up of a stack deeper
# than 64 MB to the program (which does it before unwinding) is no output
# of the program's
sed -i -e '/^==[0-9]*==WARNING: ASan is ignoring requested __asan_handle_no_return/,+2d' "$tmp/err"

status=0
for f in out err; do
    want=$tmp/want.$f
    if [ -n "$tokdir" ] && [ -f "$case.tok.$f" ]; then
        cp "$case.tok.$f" "$want"
        strip_text=no
    elif [ -f "$case.$f" ]; then cp "$case.$f" "$want"; strip_text=yes
    else : >"$want"; strip_text=yes; fi
    # a tokenised program has no source lines: its trace and traceback
    # lines show the line number and the indentation, not the clause text
    [ -n "$tokdir" ] && [ $strip_text = yes ] && sed -i -E 's/^( *[0-9]+ (\*-\*|\+\+\+) +|       \*-\* +)[^ ].*$/\1/' "$want"
    if ! cmp -s "$want" "$tmp/$f"; then
        what=output; [ $f = err ] && what=error
        echo "--- standard $what differs (expected, actual; \$ marks line ends):"
        diff -u --label expected --label actual "$want" "$tmp/$f" | cat -A | head -n 60
        status=1
    fi
done
want_rc=0
[ -f "$case.rc" ] && want_rc=$(tr -d ' \n' <"$case.rc")
[ -n "$tokdir" ] && [ -f "$case.tok.rc" ] && want_rc=$(tr -d ' \n' <"$case.tok.rc")
if [ "$rc" != "$want_rc" ]; then
    echo "--- exit status: expected $want_rc, actual $rc"
    status=1
fi
exit $status
