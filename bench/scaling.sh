#!/usr/bin/env bash
# Growth of the string idioms that rewrite a variable from itself: the
# remainder forms of PARSE and the concatenation chains that start with
# their own target, and walking a string by word number (also while it is
# cut or appended to in place). Each idiom runs 100k, 200k, 400k, 800k and 1.6M times;
# the loop is timed inside the interpreter (TIME('E')), best of three. For
# every doubling the script prints the time ratio, then the growth over the
# whole range as a ratio per doubling, (t(1.6M) / t(100k)) ** (1/4), and as
# an exponent (time ~ n ** e): linear work doubles (2.0, e = 1), quadratic
# work quadruples (4.0, e = 2). A growth above 2.2 per doubling is marked
# "GROWS"; an idiom whose run passes 20 seconds is stopped there.
#
#   bench/scaling.sh ./build/rexx [idiom...]
#   TOLMAR_NO_QUICKEN=1 bench/scaling.sh ./build/rexx   (the same, unquickened)
set -u
rexx=${1:?usage: scaling.sh path/to/rexx [idiom...]}
shift
case $rexx in */*) ;; *) rexx=./$rexx ;; esac
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The loop body of each idiom; n is the number of operations.
declare -A setup body
setup[parse_words]="s = copies('ab ', n)"
body[parse_words]="do while s \\== ''; parse var s w s; end"
setup[parse_pattern]="s = copies('ab,', n)"
body[parse_pattern]="do while s \\== ''; parse var s f ',' s; end"
setup[parse_position]="s = copies('x', n)"
body[parse_position]="do while s \\== ''; parse var s c 2 s; end"
setup[parse_value]="s = copies('ab ', n)"
body[parse_value]="do while s \\== ''; parse value s with w s; end"
setup[parse_upper]="s = copies('ab ', n)"
body[parse_upper]="do while s \\== ''; parse upper var s w s; end"
setup[parse_lower_pattern]="s = copies('AB,', n)"
body[parse_lower_pattern]="do while s \\== ''; parse lower var s f ',' s; end"
setup[concat_chain]="s = ''"
body[concat_chain]="do i = 1 to n; s = s || 'f' || i || ','; end"
setup[concat_blank]="s = ''"
body[concat_blank]="do i = 1 to n; s = s 'x' i; end"
setup[concat_abut]="s = ''"
body[concat_abut]="do i = 1 to n; s = s'x'i; end"
setup[concat_compound]="s = ''"
body[concat_compound]="do i = 1 to n; s ||= 'f' || i; end"
setup[concat_stem]="s.1 = ''"
body[concat_stem]="do i = 1 to n; s.1 = s.1 || i; end"
setup[concat_stem_var]="k = 7; s.k = ''"
body[concat_stem_var]="do i = 1 to n; s.k = s.k i; end"
setup[concat_stem_chain]="s.1 = ''"
body[concat_stem_chain]="do i = 1 to n; s.1 = s.1 || 'f' || i || ','; end"
setup[concat_stem_blank]="k = 7; s.k = ''"
body[concat_stem_blank]="do i = 1 to n; s.k = s.k 'x' i; end"
setup[concat_stem_string]="g. = ''; r = 'north'"
body[concat_stem_string]="do i = 1 to n; g.r = g.r || i || 'x' || ','; end"
setup[word_walk]="s = copies('ab ', n)"
body[word_walk]="do k = 1 to n; w = word(s, k); end"
setup[parse_after_word]="s = copies('ab ', n)"
body[parse_after_word]="do while s \\== ''; w = word(s, 1); parse var s . s; end"
setup[append_after_word]="s = copies('ab ', 20)"
body[append_after_word]="do i = 1 to n; w = word(s, 2); s = s 'x'; end"
order="parse_words parse_pattern parse_position parse_value parse_upper parse_lower_pattern concat_chain concat_blank concat_abut concat_compound concat_stem concat_stem_var concat_stem_chain concat_stem_blank concat_stem_string word_walk parse_after_word append_after_word"
[ $# -gt 0 ] && order="$*"

for idiom in $order; do
    [ -n "${body[$idiom]:-}" ] || { echo "unknown idiom $idiom" >&2; exit 2; }
    prog=$tmp/$idiom.rexx
    printf '%s\n' "parse arg n" "${setup[$idiom]}" "call time 'R'" "${body[$idiom]}" \
        "say time('E')" >"$prog"
    printf '%-16s' "$idiom"
    prev=
    first=
    worst=0
    for n in 100000 200000 400000 800000 1600000; do
        best=
        for _ in 1 2 3; do
            t=$(timeout 60 "$rexx" "$prog" "$n") || { t=; break; }
            if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
            awk -v a="$t" 'BEGIN { exit !(a > 20) }' && break
        done
        if [ -z "$best" ]; then printf '  (stopped)'; worst=99; break; fi
        if [ -n "$prev" ]; then
            r=$(awk -v a="$best" -v b="$prev" 'BEGIN { printf "%.2f", (b > 0.0005 ? a / b : 0) }')
            printf '  %s x%s' "$best" "$r"
            worst=$(awk -v a="$r" -v w="$worst" 'BEGIN { print (a > w ? a : w) }')
        else
            printf '  %s' "$best"
        fi
        prev=$best
        [ -n "$first" ] || first=$best
        awk -v a="$best" 'BEGIN { exit !(a > 20) }' && { printf '  (stopped)'; worst=99; break; }
    done
    awk -v w="$worst" -v a="$first" -v b="$prev" 'BEGIN {
        if (w == 99) { print "  GROWS"; exit }
        g = (a > 0 ? (b / a) ^ 0.25 : 0)
        printf "  growth x%.2f per doubling (exponent %.2f)%s\n", g, log(g) / log(2), (g > 2.2 ? "  GROWS" : "")
    }'
done
