#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks the installed
# copy: the binary runs a program, the manual page is in place, and every
# installed message file gives its own texts.
#
#   install_test.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
rexx=$prefix/bin/rexx
[ -x "$rexx" ] || fail "no $rexx"
[ -f "$prefix/share/man/man1/rexx.1" ] || fail "no manual page"

printf 'say "installed" 6*7\n' >"$prefix/t.rexx"
out=$("$rexx" "$prefix/t.rexx") || fail "the installed binary failed"
[ "$out" = "installed 42" ] || fail "unexpected output: $out"

# A syntax error in each installed language: the text comes from the file,
# not from the English table with a problem in front of it.
printf 'say (1\n' >"$prefix/bad.rexx"
english=$(env -u TOLMAR_LANG "$rexx" "$prefix/bad.rexx" 2>&1)
for mtb in "$prefix"/share/tolmar/*.mtb; do
    [ -e "$mtb" ] || continue
    code=$(basename "$mtb" .mtb)
    got=$(TOLMAR_LANG=$code TOLMAR_LANG_DIR=$prefix/share/tolmar "$rexx" "$prefix/bad.rexx" 2>&1)
    case $got in
    "("*) fail "$code: message file problem: $got" ;;
    esac
    [ "$got" != "$english" ] || fail "$code: the message is the English one"
done
exit 0
