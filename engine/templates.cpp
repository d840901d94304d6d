// PARSE templates. A template is a chain of elements, each a list of
// targets followed by at most one pattern. The pattern decides where the
// section for the element's targets ends and where the next section starts:
//
//   start   where the current section begins
//   anchor  what relative patterns count from (the last match or position)
//   next    where the following section begins
//   end     where the current section ends
//
// A string pattern ends the section at its match and the next section
// begins after it; a positional pattern that does not move beyond the
// current start gives its section the rest of the string. Positions are
// 64-bit before they are clamped to the string.
#include "engine/templates.h"

#include <cstring>
#include <string>

#include "engine/arguments.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "core/strings.h"
#include "engine/expr.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/tree.h"
#include "math/decimal.h"

namespace {

// Printable ASCII other than the blank is white space in no locale, which
// spares the table look-up for the bytes of words.
inline bool white(unsigned char c) {
    if (c > ' ' && c < 0x7F) return false;
    return c == ' ' || char_is(kCharSpace, c);
}

std::int64_t clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The text of a pattern operand: a constant in `name` or a variable in c0.
std::string_view pattern_text(Interpreter& interp, const ParseNode& p, Value& keep, IntText& it) {
    if (p.child[0]) {
        keep = var_get(interp, *p.child[0]);
        return val_text(keep, it);
    }
    return p.name_view();
}

std::int64_t positional(Interpreter& interp, const ParseNode& p) {
    Value keep;
    IntText it;
    std::string_view t = pattern_text(interp, p, keep, it);
    std::int64_t n;
    if (val_text_small_int(t, 18, &n)) return n;
    int status = 0;
    std::int32_t v = num_string_to_int(interp, t, status);
    if (status) raise_error(interp, 26, 4, {t});
    return v;
}

// `source`, when given, holds the string parsed and nothing reads the string
// after this piece: a variable holding that same string alone (besides
// `source`) is cut down to the piece in place ("parse var rest w rest").
// `fold`, when nonzero, is the case (kCasedUpper, kCasedLower) the parsed
// string was converted to: the rest given back to `source` records it.
void assign_piece(Interpreter& interp, const ParseNode* target, std::string_view piece,
                  const Value* source = nullptr, std::uint8_t fold = 0) {
    if (trace_results_on(interp)) [[unlikely]] {
        if (target->kind == NK_TARGET && target->child[1]) trace_target(interp, *target->child[1]);
        trace_value(interp, piece, target->kind == NK_TARGET ? '>' : '.');
    }
    if (target->kind == NK_TARGET && target->child[1]) {
        const ParseNode& var = *target->child[1];
        if (var.kind == NK_SYMBOL) {
            if (Value* slot = var_cached_slot(var)) {
                if (source && slot->cell() && slot->cell() == source->cell() && val_narrow_in_place(*slot, piece, 2))
                    return;
                if (source && slot->cell() && slot->cell() == source->cell()) {
                    *slot = val_from_text(interp, piece);
                    if (fold) val_mark_cased(*slot, fold);
                } else val_assign_text(interp, *slot, piece);
                return;
            }
        }
        var_set(interp, var, val_from_text(interp, piece));
    }
}

// Splits the section into the targets' pieces (words, the last one the rest).
// `source`: as for assign_piece, given when this is the last section.
void assign_section(Interpreter& interp, const ParseNode* targets, std::string_view s, const Value* source,
                    std::uint8_t fold) {
    bool first = true;
    for (const ParseNode* t = targets; t; t = t->child[0]) {
        if (!t->child[0]) {
            if (!first && !s.empty() && white(static_cast<unsigned char>(s[0]))) s.remove_prefix(1);
            assign_piece(interp, t, s, source, fold);
            return;
        }
        std::size_t i = 0;
        while (i < s.size() && white(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t j = i;
        while (j < s.size() && !white(static_cast<unsigned char>(s[j]))) ++j;
        assign_piece(interp, t, s.substr(i, j - i));
        s.remove_prefix(j);
        first = false;
    }
}

}  // namespace

std::int64_t find_pattern(std::string_view source, std::int64_t from, std::string_view pattern, bool caseless) {
    std::int64_t n = static_cast<std::int64_t>(source.size()), m = static_cast<std::int64_t>(pattern.size());
    if (from < 0) from = 0;
    if (m == 0 || n - from < m) return -1;
    if (!caseless) {
        if (m == 1) {  // (one byte, the common separator: memchr)
            const void* p = std::memchr(source.data() + from, pattern[0], static_cast<std::size_t>(n - from));
            return p ? static_cast<const char*>(p) - source.data() : -1;
        }
        std::size_t p = source.find(pattern, static_cast<std::size_t>(from));
        return p == std::string_view::npos ? -1 : static_cast<std::int64_t>(p);
    }
    for (std::int64_t i = from; i + m <= n; ++i)
        if (mem_cmp_ci(source.data() + i, pattern.data(), static_cast<std::size_t>(m)) == 0) return i;
    return -1;
}

void parse_template(Interpreter& interp, std::string_view source, const ParseNode* tmpl, bool caseless,
                    const Value* holder, std::uint8_t fold) {
    // Targets alone, with no pattern, split the whole string.
    if (!tmpl) return;
    const ParseNode* only =
        tmpl->kind == NK_TEMPLATE ? (tmpl->child[1] || tmpl->child[2] ? nullptr : tmpl->child[0]) : tmpl;
    if (only && (only->kind == NK_TARGET || only->kind == NK_PLACEHOLDER)) {
        assign_section(interp, only, source, holder, fold);
        return;
    }
    const std::int64_t L = static_cast<std::int64_t>(source.size());
    std::int64_t start = 0, anchor = 0, next = 0, end = 0;
    for (const ParseNode* e = tmpl; e; e = e->kind == NK_TEMPLATE ? e->child[2] : nullptr) {
        const ParseNode* targets = e->kind == NK_TEMPLATE ? e->child[0] : e;
        const ParseNode* pat = e->kind == NK_TEMPLATE ? e->child[1] : nullptr;
        if (!pat) {
            end = L;
            next = L;
        } else if (pat->kind == NK_PATTERN_STRING || pat->kind == NK_PATTERN_VAR) {
            Value keep;
            IntText it;
            std::string_view p = pattern_text(interp, *pat, keep, it);
            std::int64_t m = p.empty() ? -1 : find_pattern(source, start, p, caseless);
            if (m >= 0) {
                end = m;
                anchor = m;
                next = m + static_cast<std::int64_t>(p.size());
            } else {
                end = anchor = next = L;
            }
        } else {
            std::int64_t n = positional(interp, *pat);
            switch (pat->kind) {
            case NK_POS_PLUS:
                start = anchor;
                next = clamp(anchor + n, 0, L);
                end = start < next ? next : L;
                anchor = next;
                break;
            case NK_POS_MINUS:
                start = anchor;
                next = clamp(anchor - n, 0, L);
                end = L;
                anchor = next;
                break;
            default:  // absolute
                next = clamp(n - 1, 0, L);
                anchor = next;
                end = start < next ? next : L;
                break;
            }
        }
        if (targets && (targets->kind == NK_TARGET || targets->kind == NK_PLACEHOLDER)) {
            std::int64_t s = clamp(start, 0, L), t = clamp(end, s, L);
            const bool last = !(e->kind == NK_TEMPLATE && e->child[2]);
            assign_section(interp, targets, source.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(t - s)),
                           last ? holder : nullptr, fold);
        }
        start = next;
    }
}

namespace {
// One template of PARSE ARG against its argument: one target and no pattern
// takes the whole string.
inline void parse_one_argument(Interpreter& interp, std::string_view src, const ParseNode* t, unsigned flags) {
    const ParseNode* one = t->kind == NK_TEMPLATE && !t->child[1] && !t->child[2] ? t->child[0] : t;
    if (one && one->kind == NK_TARGET && !one->child[0]) assign_piece(interp, one, src);
    else parse_template(interp, src, t, (flags & kParseCaseless) != 0);
}

[[gnu::noinline]] void parse_arguments_cased(Interpreter& interp, const ArgumentList* args, const ParseNode* first,
                                             unsigned flags) {
    int i = 1;
    std::string buf;
    for (const ParseNode* t = first; t; t = t->next, ++i) {
        buf.assign(args ? args->view(i) : std::string_view());
        for (char& c : buf)
            c = static_cast<char>((flags & kParseUpper) ? char_upper(static_cast<unsigned char>(c))
                                                         : char_lower(static_cast<unsigned char>(c)));
        parse_one_argument(interp, buf, t, flags);
    }
}
}  // namespace

namespace {
// One template against a case-converted copy of its argument.
[[gnu::noinline]] void parse_one_cased(Interpreter& interp, std::string_view src, const ParseNode* t,
                                       unsigned flags) {
    std::string buf(src);
    for (char& c : buf)
        c = static_cast<char>((flags & kParseUpper) ? char_upper(static_cast<unsigned char>(c))
                                                     : char_lower(static_cast<unsigned char>(c)));
    parse_one_argument(interp, buf, t, flags);
}
}  // namespace

void template_argument_values(Interpreter& interp, const Value* values, int count, const ParseNode* first,
                           unsigned flags) {
    const bool cased = (flags & (kParseUpper | kParseLower)) != 0;
    int i = 0;
    for (const ParseNode* t = first; t; t = t->next, ++i) {
        const Value* v = i < count && values[i].has_value() ? &values[i] : nullptr;
        const ParseNode* one = t->kind == NK_TEMPLATE && !t->child[1] && !t->child[2] ? t->child[0] : t;
        if (one && one->kind == NK_TARGET && !one->child[0] && !trace_results_on(interp) &&
            (!cased || !v || v->is_int())) {
            // One variable takes the whole argument: its value as it is (a
            // whole number's text has no letters to change case).
            if (const ParseNode* var = one->child[1]) {
                Value x = v ? *v : val_make(interp, std::string_view());
                if (var->kind == NK_SYMBOL) {
                    if (Value* slot = var_cached_slot(*var)) {
                        *slot = std::move(x);
                        continue;
                    }
                }
                var_set(interp, *var, std::move(x));
            }
            continue;
        }
        IntText it;
        std::string_view src = v ? val_text(*v, it) : std::string_view();
        if (cased) parse_one_cased(interp, src, t, flags);
        else parse_one_argument(interp, src, t, flags);
    }
}

void parse_arguments(Interpreter& interp, const ArgumentList* args, const ParseNode* first, unsigned flags) {
    if (flags & (kParseUpper | kParseLower)) [[unlikely]] return parse_arguments_cased(interp, args, first, flags);
    int i = 1;
    for (const ParseNode* t = first; t; t = t->next, ++i)
        parse_one_argument(interp, args ? args->view(i) : std::string_view(), t, flags);
}
