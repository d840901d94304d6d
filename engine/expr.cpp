// Expression evaluation. Values are immediate whole numbers or shared
// string cells (engine/value.h); operators on small whole numbers whose
// results fit NUMERIC DIGITS are computed in 64 bits, everything else goes
// through the decimal arithmetic with the operands' own texts.
#include "engine/expr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bifs/functable.h"
#include "core/error.h"
#include "config/options.h"
#include "core/interp_state.h"
#include "core/memory.h"
#include "engine/clauses.h"
#include "engine/external.h"
#include "engine/tracing.h"
#include "front/tree.h"
#include "math/decimal.h"
#include "math/smalldec.h"

// The evaluator's reusable scratch: argument lists for built-in and
// external calls, and the numbers of comparisons.
struct ExprState {
    static constexpr int kSpareArgs = 256;
    CallArguments* spare_args[kSpareArgs] = {};  // a plain stack: a call takes the top one and gives it back
    int spare_count = 0;
    DecimalNumber left, right;  // operands of comparisons and truth values read as numbers
    const bool* fast_numbers = nullptr;  // the arithmetic's fast-path switch (num_fast_paths_flag)
};

template <>
void Owned<ExprState>::operator()(ExprState* p) const {
    if (!p) return;
    for (int i = 0; i < p->spare_count; ++i) {
        POOL_UNPOISON(p->spare_args[i], sizeof(CallArguments));
        delete p->spare_args[i];
    }
    delete p;
}

void expr_init(Interpreter& interp) {
    if (!interp.expressions) {
        interp.expressions.reset(new ExprState);
        interp.expressions->fast_numbers = num_fast_paths_flag(interp);
    }
}

namespace {

DecimalNumber& scratch_left(Interpreter& interp) { return interp.expressions->left; }
// Whether the small-number paths are on (num_set_fast_paths).
inline bool fast_numbers(const Interpreter& interp) { return *interp.expressions->fast_numbers; }
DecimalNumber& scratch_right(Interpreter& interp) { return interp.expressions->right; }

// The value of a literal node, made once.
const Value& constant_value(Interpreter& interp, const ParseNode& node) {
    auto* c = static_cast<ConstCache*>(node.extra.cache);
    if (!c) {
        c = new ConstCache;
        c->v = val_from_text(interp, node.name_view());
        node.extra.cache = c;
    }
    return c->v;
}

const Value& folded_value(Interpreter& interp, const ParseNode& node) {
    auto* c = static_cast<ConstCache*>(node.runtime_cache);
    if (!c) {
        c = new ConstCache;
        c->v = node.extra.value ? val_from_text(interp, node.extra.value->view()) : val_make(interp, "");
        node.runtime_cache = c;
    }
    return c->v;
}

Value eval_arith(Interpreter& interp, const ParseNode& n);
Value call_fast_builtin(Interpreter& interp, const ParseNode& n, const BifEntry& entry, std::uint32_t options,
                        bool as_function);

Value call_fast_short(Interpreter& interp, const ParseNode& n);

// The text of a call of a built-in that has a piece form, with what keeps
// it valid: a view into an argument when the piece form gives one, else the
// text of the value the call gives.
struct CallText {
    Value args[2];
    Value value;
    IntText scratch;
    std::string_view text;
};
bool call_text(Interpreter& interp, const ParseNode& n, CallText& out);
// Whether node n is a call that call_text takes.
inline bool has_piece_form(const ParseNode* n) {
    return n && n->kind == NK_CALL_RESOLVED_2 && static_cast<const BifEntry*>(n->extra.ptr)->piece;
}

// A function call resolved to a built-in function that has a fast form.
inline Value fast_builtin_call(Interpreter& interp, const ParseNode& n) {
    clause_check_stack(interp);
    return call_fast_short(interp, n);
}

// An operand: variables with a valid cache and literals without a call,
// nested arithmetic without the dispatcher.
inline Value operand(Interpreter& interp, const ParseNode* n) {
    if (n && !trace_intermediates_on(interp)) {
        switch (n->kind) {
        case NK_SYMBOL:
            if (Value* v = var_cached_slot(*n); v && v->has_value()) return *v;
            break;
        case NK_CONSTANT:
        case NK_CONSTANT_NUM:
            if (n->extra.cache) return static_cast<ConstCache*>(n->extra.cache)->v;
            break;
        case NK_ADD: case NK_SUB: case NK_MUL: case NK_DIV: case NK_INTDIV: case NK_REMAINDER: case NK_POWER:
            return eval_arith(interp, *n);
        case NK_CALL_RESOLVED_1:  // an internal function
            return clause_call_routine(interp, *n, true);
        case NK_CALL_RESOLVED_2:  // a built-in function
            if (static_cast<const BifEntry*>(n->extra.ptr)->fast) return fast_builtin_call(interp, *n);
            break;
        default:
            break;
        }
    }
    return expr_evaluate(interp, n);
}


// Operand as a decimal number. Not a number (an exponent too long
// included): error 41.0, whatever the operator or the side.
// Texts at least this long keep their decimal form in their cell once read:
// long numbers are read once, not at every operation.
constexpr std::size_t kKeepNumber = 40;

// num_from_string on the text of a value, through the number its cell keeps.
int read_number(Interpreter& interp, const Value& v, std::string_view t, DecimalNumber& out) {
    ValueCell* c = v.cell();
    if (c && c->number) {
        num_copy(interp, *c->number, out);
        out.precision = numeric_digits(interp);
        return kNumOk;
    }
    int status = num_from_string(interp, t, out);
    if (status == kNumOk && c && t.size() >= kKeepNumber) {
        c->number = new DecimalNumber;
        num_copy(interp, out, *c->number);
    }
    return status;
}

void to_decimal(Interpreter& interp, const Value& v, DecimalNumber& out) {
    // a number the value holds (the text of a result need not be written
    // for it): the digits, exponent and sign the text would give
    if (SmallDec s; v.is_cell() && v.cell()->numstate == kNumDec && fast_numbers(interp) && val_small_dec(v, s)) {
        sdec_to_number(interp, s, out, numeric_digits(interp));
        return;
    }
    IntText it;
    std::string_view t = val_text(v, it);
    if (read_number(interp, v, t, out) != kNumOk) raise_error(interp, 41, 0);
}

// A result as a value. num_to_text leaves `n` normalised and rounded to the
// digits its text shows, so a long result keeps it as the text's number.
Value from_decimal(Interpreter& interp, DecimalNumber& n) {
    // (one buffer for every result: a long one then costs no allocation and
    // no clearing of the bytes that are written anyway)
    static thread_local std::string text;
    num_to_text(interp, n, text);
    std::int64_t iv;
    if (val_text_small_int(text, numeric_digits(interp), &iv)) return Value::of_int(iv);
    Value v = val_make(interp, text);
    // (not when the text pads the digits with zeros: 1E50 written out, or
    // an engineering exponent; those would read back with more digits)
    if (text.size() >= kKeepNumber && n.exponent <= n.size && numeric_form(interp) == kFormScientific) {
#ifdef TOLMAR_CHECK_KEPT
        DecimalNumber chk;
        if (num_from_string(interp, text, chk) != kNumOk || chk.size != n.size || chk.exponent != n.exponent ||
            chk.negative != n.negative || std::memcmp(chk.digits, n.digits, n.size) != 0) {
            std::fprintf(stderr, "KEPT MISMATCH %s\n", text.c_str());
            std::abort();
        }
#endif
        v.cell()->number = new DecimalNumber(std::move(n));
    }
    return v;
}

// A result of the small-number path as a value: shown plainly, it keeps its
// number; a result shown with an exponent takes the digit-string writer.
Value small_result(Interpreter& interp, const SmallDec& r, int digits) {
    if (sdec_is_plain(r, digits)) [[likely]] return val_from_small_dec(interp, r);
    DecimalNumber n;
    sdec_to_number(interp, r, n, digits);
    return from_decimal(interp, n);
}

// Both operands as small numbers of at most `digits` digits, when the
// small-number path is on.
inline bool small_operands(Interpreter& interp, const Value& a, const Value& b, int digits, SmallDec& x,
                           SmallDec& y) {
    return val_small_dec(a, x) && val_small_dec(b, y) && sdec_digits(x.coef) <= digits &&
           sdec_digits(y.coef) <= digits && fast_numbers(interp);
}

// + - * / % // on small numbers; false when the digit-string arithmetic must do it.
bool arith_small(Interpreter& interp, int kind, const Value& a, const Value& b, Value* out) {
    const int d = numeric_digits(interp);
    SmallDec x, y, r;
    if (d > kSdecMaxDigits || !small_operands(interp, a, b, d, x, y)) return false;
    bool ok;
    switch (kind) {
    case NK_ADD: ok = sdec_add(x, y, false, d, r); break;
    case NK_SUB: ok = sdec_add(x, y, true, d, r); break;
    case NK_MUL: ok = sdec_mul(x, y, d, r); break;
    case NK_DIV:
    case NK_INTDIV:
    case NK_REMAINDER:
        if (y.coef == 0) raise_error(interp, 42, 3);
        ok = kind == NK_DIV ? sdec_div(x, y, d, r) : sdec_intdiv(x, y, kind == NK_REMAINDER, d, r);
        break;
    default: return false;
    }
    if (!ok) return false;
    *out = small_result(interp, r, d);
    return true;
}

// The comparison of two small numbers of at most DIGITS - FUZZ digits,
// which is exact; false when it does not apply.
inline bool compare_small(Interpreter& interp, const Value& a, const Value& b, int* out) {
    SmallDec x, y;
    if (!small_operands(interp, a, b, numeric_digits(interp) - numeric_fuzz(interp), x, y)) return false;
    *out = sdec_compare(x, y);
    return true;
}

[[gnu::noinline]] Value arith_decimal(Interpreter& interp, int kind, const Value& a, const Value& b,
                    const ParseNode* ln, const ParseNode* rn) {
    if (Value v; arith_small(interp, kind, a, b, &v)) return v;
    DecimalNumber x, y, r;
    to_decimal(interp, a, x);
    to_decimal(interp, b, y);
    switch (kind) {
    case NK_ADD: num_add(interp, x, y, r, ln, rn); break;
    case NK_SUB: num_subtract(interp, x, y, r, ln, rn); break;
    case NK_MUL: num_multiply(interp, x, y, r, ln, rn); break;
    case NK_DIV:
    case NK_INTDIV:
    case NK_REMAINDER:
        if (y.is_zero()) raise_error(interp, 42, 3);
        num_divide(interp, x, y, r, kind == NK_DIV ? kDivQuotient : kind == NK_INTDIV ? kDivInteger : kDivRemainder,
                   ln, rn);
        break;
    case NK_POWER: num_power(interp, x, y, r, ln, rn); break;
    default: raise_error(interp, 49, 1, {"expr", 0, "arithmetic"});
    }
    return from_decimal(interp, r);
}

bool int_power(std::int64_t base, std::int64_t e, std::int64_t* out) {
    std::int64_t r = 1;
    while (e > 0) {
        if (e & 1) { if (__builtin_mul_overflow(r, base, &r)) return false; }
        e >>= 1;
        if (e && __builtin_mul_overflow(base, base, &base)) return false;
    }
    *out = r;
    return true;
}

// A binary operator on whole numbers of at most the digits: false when the
// result needs the decimal arithmetic (or raises an error there).
[[gnu::always_inline]] inline bool int_apply(int kind, std::int64_t a, std::int64_t b, std::uint64_t limit,
                                             std::int64_t* out) {
    switch (kind) {
    case NK_ADD: *out = a + b; break;  // operands have at most 18 digits
    case NK_SUB: *out = a - b; break;
    case NK_MUL: if (__builtin_mul_overflow(a, b, out)) return false; break;
    case NK_DIV:
        if (b == 0 || a % b != 0) return false;
        *out = a / b;
        break;
    case NK_INTDIV:
        if (b == 0) return false;
        *out = a / b;
        break;
    case NK_REMAINDER:
        if (b == 0) return false;
        *out = a % b;
        break;
    case NK_POWER:
        if (b < 0 || !int_power(a, b, out)) return false;
        break;
    default: return false;
    }
    return val_int_below_limit(*out, limit);
}

// The whole-number fast path; false when the decimal arithmetic must do it.
// `limit` is val_int_digit_limit of the current digits.
inline bool arith_int(Interpreter& interp, int kind, std::int64_t a, std::int64_t b, std::int64_t* r,
                      std::uint64_t limit) {
    if (b == 0 && (kind == NK_DIV || kind == NK_INTDIV || kind == NK_REMAINDER)) raise_error(interp, 42, 3);
    return int_apply(kind, a, b, limit, r);
}

// The kinds of the binary arithmetic operators.
constexpr std::uint32_t kArithKinds = 1u << (NK_ADD - NK_ADD) | 1u << (NK_SUB - NK_ADD) | 1u << (NK_MUL - NK_ADD) |
                                      1u << (NK_DIV - NK_ADD) | 1u << (NK_REMAINDER - NK_ADD) |
                                      1u << (NK_POWER - NK_ADD) | 1u << (NK_INTDIV - NK_ADD);
static_assert(NK_INTDIV - NK_ADD < 32 && NK_POWER - NK_ADD < 32);
inline bool is_arith_kind(int k) {
    const auto d = static_cast<unsigned>(k - NK_ADD);
    return d < 32 && ((kArithKinds >> d) & 1);
}

bool int_tree(Interpreter& interp, const ParseNode& n, std::uint64_t limit, std::int64_t* out);

// An operand of the whole-number evaluation that is not a variable with a
// valid cache or a literal made before.
[[gnu::noinline]] bool int_other(Interpreter& interp, const ParseNode& n, std::uint64_t limit, std::int64_t* out) {
    const Value* v;
    if (is_arith_kind(n.kind) || n.kind == NK_NEGATE || n.kind == NK_PLUS) return int_tree(interp, n, limit, out);
    if (n.kind == NK_CONSTANT || n.kind == NK_CONSTANT_NUM) v = &constant_value(interp, n);
    else if (n.kind == NK_COMPOUND) v = var_peek_slot(interp, n);
    else return false;
    if (!v) return false;
    if (v->is_int()) *out = v->int_value();
    else if (!val_small_int_slow(*v, 18, out)) return false;
    return val_int_below_limit(*out, limit);
}

// An operand of the whole-number evaluation: a whole number of at most the
// current digits held by a variable or a literal, or arithmetic on such.
// Reading it has no effect the general path would not have.
[[gnu::always_inline]] inline bool int_operand(Interpreter& interp, const ParseNode& n, std::uint64_t limit,
                                               std::int64_t* out) {
    const Value* v;
    if (n.kind == NK_SYMBOL) {
        v = var_cached_slot(n);
        if (!v) return false;
    } else if ((n.kind == NK_CONSTANT || n.kind == NK_CONSTANT_NUM) && n.extra.cache) {
        v = &static_cast<ConstCache*>(n.extra.cache)->v;
    } else if (is_arith_kind(n.kind)) {
        return int_tree(interp, n, limit, out);
    } else {
        return int_other(interp, n, limit, out);
    }
    if (v->is_int()) [[likely]] {
        *out = v->int_value();
    } else if (const ValueCell* c = v->cell(); (c && c->numstate == kNumDec) || !val_small_int_slow(*v, 18, out)) {
        return false;  // (a small decimal: no whole number)
    }
    return val_int_below_limit(*out, limit);
}


// An arithmetic tree evaluated in 64 bits when every operand is such a
// whole number and every result fits the digits; false, having changed
// nothing, when any part needs the general path (which then raises the
// errors, a division by zero among them).
bool int_tree(Interpreter& interp, const ParseNode& n, std::uint64_t limit, std::int64_t* out) {
    std::int64_t a, b;
    if (!int_operand(interp, *n.child[0], limit, &a)) return false;
    if (n.kind == NK_NEGATE) { *out = -a; return true; }
    if (n.kind == NK_PLUS) { *out = a; return true; }
    if (!int_operand(interp, *n.child[1], limit, &b)) return false;
    return int_apply(n.kind, a, b, limit, out);
}

// ---- Trees of whole numbers and small decimals ----

// What a part of an arithmetic tree evaluated to: nothing (the general path
// must evaluate the tree), a whole number that fits the digits, or a small
// decimal (math/smalldec) from the first operand or result that is not.
enum : int { kTreeNone = 0, kTreeInt = 1, kTreeDec = 2 };

inline SmallDec int_as_small(std::int64_t i) {
    SmallDec r;
    r.neg = i < 0;
    r.coef = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    r.exp = 0;
    return r;
}

// Whether a small number has at most `digits` digits; `limit` is
// val_int_digit_limit(digits).
inline bool small_within(const SmallDec& x, std::uint64_t limit, int digits) {
    if ((x.coef >> 64) == 0 && static_cast<std::uint64_t>(x.coef) < limit) [[likely]] return true;
    return sdec_digits(x.coef) <= digits;
}

// A value as an operand of the tree: a number of at most the digits (more
// would need LOSTDIGITS and the digit strings' truncation).
[[gnu::noinline]] int tree_leaf_cell(const Value& v, std::uint64_t limit, int digits, std::int64_t* i, SmallDec* s) {
    const ValueCell* c = v.cell();
    if (c && c->numstate == kNumInt) {
        *i = c->ival;
        return val_int_below_limit(*i, limit) ? kTreeInt : kTreeNone;
    }
    if (!val_small_dec(v, *s) || !small_within(*s, limit, digits)) return kTreeNone;
    return kTreeDec;
}
inline int tree_leaf(const Value& v, std::uint64_t limit, int digits, std::int64_t* i, SmallDec* s) {
    if (v.is_int()) [[likely]] {
        *i = v.int_value();
        return val_int_below_limit(*i, limit) ? kTreeInt : kTreeNone;
    }
    return tree_leaf_cell(v, limit, digits, i, s);
}

int num_tree(Interpreter& interp, const ParseNode& n, std::uint64_t limit, int digits, std::int64_t* i, SmallDec* s);

// An operand of the tree that is not a variable with a valid cache, a
// literal made before or a binary operator.
[[gnu::noinline]] int tree_other(Interpreter& interp, const ParseNode& n, std::uint64_t limit, int digits,
                                 std::int64_t* i, SmallDec* s) {
    const Value* v;
    if (n.kind == NK_NEGATE || n.kind == NK_PLUS) return num_tree(interp, n, limit, digits, i, s);
    if (n.kind == NK_CONSTANT || n.kind == NK_CONSTANT_NUM) v = &constant_value(interp, n);
    else if (n.kind == NK_COMPOUND) v = var_peek_slot(interp, n);
    else return kTreeNone;
    if (!v) return kTreeNone;
    return tree_leaf(*v, limit, digits, i, s);
}

// An operand of the tree: a variable, a literal, or arithmetic on such.
// Reading it has no effect the general path would not have.
inline int tree_operand(Interpreter& interp, const ParseNode& n, std::uint64_t limit, int digits, std::int64_t* i,
                        SmallDec* s) {
    const Value* v;
    if (n.kind == NK_SYMBOL) {
        v = var_cached_slot(n);
        if (!v) return kTreeNone;
    } else if ((n.kind == NK_CONSTANT || n.kind == NK_CONSTANT_NUM) && n.extra.cache) {
        v = &static_cast<ConstCache*>(n.extra.cache)->v;
    } else if (is_arith_kind(n.kind)) {
        return num_tree(interp, n, limit, digits, i, s);
    } else {
        return tree_other(interp, n, limit, digits, i, s);
    }
    return tree_leaf(*v, limit, digits, i, s);
}

// An operator of the tree on operands that are not both whole numbers (or
// whose whole-number result does not fit): through the small decimals, as
// long as the result is shown plainly (its text is what the next operator
// would read).
// The operator on two small numbers whose result is shown plainly, as the
// number its text reads back as; false when the general path must do it.
inline bool small_op(Interpreter& interp, int kind, const SmallDec& x, const SmallDec& y, int digits, SmallDec* out) {
    if (digits > kSdecMaxDigits || !fast_numbers(interp)) return false;
    SmallDec r;
    bool ok;
    switch (kind) {
    case NK_ADD: ok = sdec_add(x, y, false, digits, r); break;
    case NK_SUB: ok = sdec_add(x, y, true, digits, r); break;
    case NK_MUL: ok = sdec_mul(x, y, digits, r); break;
    case NK_DIV: ok = y.coef != 0 && sdec_div(x, y, digits, r); break;
    case NK_INTDIV: ok = y.coef != 0 && sdec_intdiv(x, y, false, digits, r); break;
    case NK_REMAINDER: ok = y.coef != 0 && sdec_intdiv(x, y, true, digits, r); break;
    default: return false;
    }
    if (!ok || !sdec_is_plain(r, digits)) return false;
    *out = sdec_as_shown(r);
    return true;
}

// A binary operator on two variables or literals that are small numbers
// (not both whole numbers held directly): 1 done, 0 the general path must
// do it, -1 the operands are not two such leaves.
inline int small_leaves(Interpreter& interp, const ParseNode& n, std::uint64_t limit, int digits, SmallDec* out) {
    if (!is_arith_kind(n.kind)) return -1;
    const Value* va = expr_leaf_value(*n.child[0]);
    const Value* vb = va ? expr_leaf_value(*n.child[1]) : nullptr;
    if (!vb) return -1;
    SmallDec x, y;
    if (!val_small_dec(*va, x) || !val_small_dec(*vb, y) || !small_within(x, limit, digits) ||
        !small_within(y, limit, digits))
        return 0;
    return small_op(interp, n.kind, x, y, digits, out) ? 1 : 0;
}

[[gnu::noinline]] int tree_small(Interpreter& interp, int kind, int ka, std::int64_t a, const SmallDec& sa, int kb,
                                 std::int64_t b, const SmallDec& sb, int digits, SmallDec* out) {
    const SmallDec x = ka == kTreeInt ? int_as_small(a) : sa, y = kb == kTreeInt ? int_as_small(b) : sb;
    return small_op(interp, kind, x, y, digits, out) ? kTreeDec : kTreeNone;
}

// An arithmetic tree evaluated on whole numbers and small decimals when
// every operand is such a number of at most the digits: the result in *i
// or *s as the kind returned says; kTreeNone, having changed nothing, when
// any part needs the general path (which then raises the errors, a
// division by zero among them).
int num_tree(Interpreter& interp, const ParseNode& n, std::uint64_t limit, int digits, std::int64_t* i, SmallDec* s) {
    std::int64_t a = 0, b = 0;
    SmallDec sa, sb;
    const int ka = tree_operand(interp, *n.child[0], limit, digits, &a, &sa);
    if (ka == kTreeNone) return kTreeNone;
    if (n.kind == NK_NEGATE || n.kind == NK_PLUS) {
        if (ka == kTreeInt) {
            *i = n.kind == NK_NEGATE ? -a : a;
        } else {
            // (the result is shown plainly, as a binary operator's is)
            if (!sdec_is_plain(sa, digits)) return kTreeNone;
            *s = sdec_as_shown(sa);
            if (n.kind == NK_NEGATE && sa.coef) s->neg = !sa.neg;
        }
        return ka;
    }
    const int kb = tree_operand(interp, *n.child[1], limit, digits, &b, &sb);
    if (kb == kTreeNone) return kTreeNone;
    if ((ka & kb) == kTreeInt && int_apply(n.kind, a, b, limit, i)) [[likely]] return kTreeInt;
    return tree_small(interp, n.kind, ka, a, sa, kb, b, sb, digits, s);
}

int sign_of(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// White space of the normal comparison: the blank alone under STRICT_ANSI
// or STRICT_WHITE_SPACE_COMPARISONS, else every white-space byte.
bool blank_only(Interpreter& interp) {
    return interp.frame && (opt_is_set(interp.frame->options, OPT_STRICT_ANSI) ||
                            opt_is_set(interp.frame->options, OPT_STRICT_WHITE_SPACE_COMPARISONS));
}
bool is_white(bool blank, unsigned char c) {
    if (c > ' ' && c < 0x7F) return false;  // printable ASCII is white space in no locale
    return c == ' ' || (!blank && char_is(kCharSpace, c));
}

// A strict comparison of bytes: -1, 0, 1.
int compare_strict(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c) return sign_of(c);
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool map_compare(int kind, int c) {
    switch (kind) {
    case NK_EQ: case NK_STR_EQ: case NK_NUM_EQ: case NK_STRICT_EQ: return c == 0;
    case NK_NE: case NK_STR_NE: case NK_NUM_NE: case NK_STRICT_NE: return c != 0;
    case NK_GT: case NK_STR_GT: case NK_NUM_GT: case NK_STRICT_GT: return c > 0;
    case NK_LT: case NK_STR_LT: case NK_NUM_LT: case NK_STRICT_LT: return c < 0;
    case NK_GE: case NK_STR_GE: case NK_NUM_GE: case NK_STRICT_GE: case NK_STRICT_NLT: return c >= 0;
    case NK_LE: case NK_STR_LE: case NK_NUM_LE: case NK_STRICT_LE: case NK_STRICT_NGT: return c <= 0;
    default: return false;
    }
}

// False when the text cannot be a number: after its leading white space
// comes no digit, period or sign (or nothing at all). Spares reading words
// as numbers in comparisons.
inline bool may_be_number(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || char_is(kCharSpace, static_cast<unsigned char>(t[i])))) ++i;
    if (i == t.size()) return false;
    unsigned char c = static_cast<unsigned char>(t[i]);
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}


// The normal comparison of two values: numerically when both are numbers,
// else as strings written (their own texts, never regenerated ones).
int compare_values(Interpreter& interp, const Value& a, const Value& b) {
    std::int64_t x, y;
    int digits = numeric_digits(interp);
    if (numeric_fuzz(interp) == 0 && val_small_int(a, digits, &x) && val_small_int(b, digits, &y))
        return x < y ? -1 : x > y ? 1 : 0;
    if (int c; compare_small(interp, a, b, &c)) return c;
    IntText ta, tb;
    std::string_view sa = val_text(a, ta), sb = val_text(b, tb);
    if (!may_be_number(sa) || !may_be_number(sb)) return compare_normal(interp, sa, sb);
    DecimalNumber& na = scratch_left(interp);
    DecimalNumber& nb = scratch_right(interp);
    if (read_number(interp, a, sa, na) == kNumOk && read_number(interp, b, sb, nb) == kNumOk)
        return num_compare(interp, na, nb);
    return compare_normal(interp, sa, sb);
}

bool logical_operand(Interpreter& interp, const ParseNode* node, int sub, const char* op);
bool logical_value(Interpreter& interp, const ParseNode* node, const Value& v, int sub, const char* op);

bool is_logical_kind(int k) {
    switch (k) {
    case NK_NOT: case NK_AND: case NK_OR: case NK_XOR:
    case NK_EQ: case NK_NE: case NK_GT: case NK_LT: case NK_GE: case NK_LE:
    case NK_STR_EQ: case NK_STR_NE: case NK_STR_GT: case NK_STR_GE: case NK_STR_LT: case NK_STR_LE:
    case NK_NUM_EQ: case NK_NUM_NE: case NK_NUM_GT: case NK_NUM_GE: case NK_NUM_LT: case NK_NUM_LE:
    case NK_STRICT_EQ: case NK_STRICT_NE: case NK_STRICT_GT: case NK_STRICT_GE: case NK_STRICT_LT:
    case NK_STRICT_LE: case NK_STRICT_NGT: case NK_STRICT_NLT:
        return true;
    default: return false;
    }
}

// Whether the operands of a normal = or \= between strings are equal (not
// traced). Variables and literals are read where they are; an operand read
// so is copied before the other one is evaluated, should that change it.
[[gnu::noinline]] bool str_equal(Interpreter& interp, const ParseNode& n, bool strict) {
    Value ka, kb;
    IntText ta, tb;
    CallText ca;  // LEFT(w, 1) = 'e': the piece of w, without its value
    std::string_view a, b;
    const Value* pa = expr_leaf_value(*n.child[0]);
    if (pa) {
        a = val_text(*pa, ta);
    } else if (has_piece_form(n.child[0]) && call_text(interp, *n.child[0], ca)) {
        a = ca.text;
    } else {
        ka = operand(interp, n.child[0]);
        a = val_text(ka, ta);
    }
    if (const Value* pb = expr_leaf_value(*n.child[1])) {
        b = val_text(*pb, tb);
    } else {
        if (pa) {  // evaluating the other operand could change the variable
            ka = *pa;
            a = val_text(ka, ta);
        }
        kb = operand(interp, n.child[1]);
        b = val_text(kb, tb);
    }
    if (strict) return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    // with no white space at their ends to strip, equal strings are equal bytes
    auto solid = [](char c) { return c > ' ' && c < 0x7F; };
    if (!a.empty() && !b.empty()) {
        if (solid(a[0]) && solid(b[0]) && solid(a.back()) && solid(b.back()))
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    } else if (a.empty() ? b.empty() || solid(b[0]) : solid(a[0])) {
        return a.empty() && b.empty();  // (the empty string against one with a word)
    }
    return compare_normal(interp, a, b) == 0;
}

bool eval_compare(Interpreter& interp, const ParseNode& n) {
    if ((n.kind == NK_STR_EQ || n.kind == NK_STR_NE) && !trace_intermediates_on(interp))
        return str_equal(interp, n, false) == (n.kind == NK_STR_EQ);
    if ((n.kind == NK_STRICT_EQ || n.kind == NK_STRICT_NE) && !trace_intermediates_on(interp))
        return str_equal(interp, n, true) == (n.kind == NK_STRICT_EQ);
    Value a = operand(interp, n.child[0]);
    Value b = operand(interp, n.child[1]);
    int c;
    switch (n.kind) {
    case NK_STR_EQ: case NK_STR_NE: case NK_STR_GT: case NK_STR_GE: case NK_STR_LT: case NK_STR_LE: {
        IntText ta, tb;
        c = compare_normal(interp, val_text(a, ta), val_text(b, tb));
        break;
    }
    case NK_NUM_EQ: case NK_NUM_NE: case NK_NUM_GT: case NK_NUM_GE: case NK_NUM_LT: case NK_NUM_LE:
        c = expr_num_compare(interp, a, b);
        break;
    case NK_STRICT_EQ: case NK_STRICT_NE: case NK_STRICT_GT: case NK_STRICT_GE: case NK_STRICT_LT:
    case NK_STRICT_LE: case NK_STRICT_NGT: case NK_STRICT_NLT: {
        IntText ta, tb;
        c = compare_strict(val_text(a, ta), val_text(b, tb));
        break;
    }
    default: c = compare_values(interp, a, b); break;
    }
    return map_compare(n.kind, c);
}

[[gnu::noinline]] bool eval_logical_op(Interpreter& interp, const ParseNode& n) {
    switch (n.kind) {
    case NK_NOT: return !logical_operand(interp, n.child[0], 6, "\\");
    case NK_AND: {
        bool a = logical_operand(interp, n.child[0], 5, "&");
        bool b = logical_operand(interp, n.child[1], 6, "&");
        return a && b;
    }
    case NK_OR: {
        bool a = logical_operand(interp, n.child[0], 5, "|");
        bool b = logical_operand(interp, n.child[1], 6, "|");
        return a || b;
    }
    case NK_XOR: {
        bool a = logical_operand(interp, n.child[0], 5, "&&");
        bool b = logical_operand(interp, n.child[1], 6, "&&");
        return a != b;
    }
    default: return eval_compare(interp, n);
    }
}

// A value used as a truth value: exactly 0 or 1 as a number written with one
// digit ("01", " 1 ", "+1" and "1E0" count; "1.0" does not).
bool truth_of_number_text(Interpreter& interp, std::string_view t, bool* ok) {
    DecimalNumber& n = scratch_left(interp);
    *ok = false;
    if (num_from_string(interp, t, n) != kNumOk) return false;
    num_normalise(n);
    if (n.size != 1 || n.negative) return false;
    if (n.digits[0] == '0') { *ok = true; return false; }
    if (n.digits[0] == '1' && n.exponent == 1) { *ok = true; return true; }
    return false;
}

[[noreturn]] void raise_logical(Interpreter& interp, int sub, const char* op, std::string_view t) {
    if (sub >= 5) raise_error(interp, 34, sub, {op ? op : "", t});
    raise_error(interp, 34, sub, {t});
}

// A normal or numeric comparison of two whole-number operands (variables,
// literals or arithmetic on them), done at once; false when it does not
// apply.
// The sign of the comparison of two operands that are not both whole
// numbers, when both are numbers of at most DIGITS digits held by
// variables or literals or computed by num_tree (those compare exactly):
// -1, 0 or 1, or 2 when this does not apply.
[[gnu::noinline]] int compare_small_operands(Interpreter& interp, const ParseNode& n, int digits) {
    const std::uint64_t limit = val_int_digit_limit(digits);
    const Value* va = expr_leaf_value(*n.child[0]);
    const Value* vb = va ? expr_leaf_value(*n.child[1]) : nullptr;
    if (vb) {
        // two variables or literals: their numbers where they are
        SmallDec p, q;
        if (!val_small_dec(*va, p) || !val_small_dec(*vb, q) || !small_within(p, limit, digits) ||
            !small_within(q, limit, digits) || !fast_numbers(interp))
            return 2;
        return sdec_compare(p, q);
    }
    std::int64_t x = 0, y = 0;
    SmallDec sa, sb;
    const int ka = tree_operand(interp, *n.child[0], limit, digits, &x, &sa);
    if (ka == kTreeNone) return 2;
    const int kb = tree_operand(interp, *n.child[1], limit, digits, &y, &sb);
    if (kb == kTreeNone || !fast_numbers(interp)) return 2;
    if ((ka & kb) == kTreeInt) return x < y ? -1 : x > y ? 1 : 0;
    return sdec_compare(ka == kTreeInt ? int_as_small(x) : sa, kb == kTreeInt ? int_as_small(y) : sb);
}

// A normal or numeric comparison of two numeric operands (variables,
// literals or arithmetic on them), done at once; false when it does not
// apply.
[[gnu::always_inline]] inline bool int_compare(Interpreter& interp, const ParseNode& n, bool* out) {
    const int k = n.kind;
    if (!(k == NK_EQ || (k >= NK_GE && k <= NK_NE) || (k >= NK_NUM_EQ && k <= NK_NUM_LE))) return false;
    if (trace_intermediates_on(interp) || numeric_fuzz(interp)) return false;
    const int digits = numeric_digits(interp);
    const std::uint64_t limit = val_int_digit_limit(digits);
    std::int64_t x, y;
    if (!int_operand(interp, *n.child[0], limit, &x) || !int_operand(interp, *n.child[1], limit, &y)) [[unlikely]] {
        // (whole numbers first: the 64-bit reading is the lighter one)
        const int c = compare_small_operands(interp, n, digits);
        if (c == 2) return false;
        x = c;
        y = 0;
    }
    switch (k) {
    case NK_EQ: case NK_NUM_EQ: *out = x == y; break;
    case NK_NE: case NK_NUM_NE: *out = x != y; break;
    case NK_GT: case NK_NUM_GT: *out = x > y; break;
    case NK_LT: case NK_NUM_LT: *out = x < y; break;
    case NK_GE: case NK_NUM_GE: *out = x >= y; break;
    default: *out = x <= y; break;  // NK_LE, NK_NUM_LE
    }
    return true;
}

bool logical_operand(Interpreter& interp, const ParseNode* node, int sub, const char* op) {
    if (!node) raise_error(interp, 34, 0);
    if ((node->kind == NK_STR_EQ || node->kind == NK_STR_NE) && !trace_intermediates_on(interp))
        return str_equal(interp, *node, false) == (node->kind == NK_STR_EQ);
    if ((node->kind == NK_STRICT_EQ || node->kind == NK_STRICT_NE) && !trace_intermediates_on(interp))
        return str_equal(interp, *node, true) == (node->kind == NK_STRICT_EQ);
    if (bool r; int_compare(interp, *node, &r)) return r;
    if ((node->kind == NK_COMPOUND || node->kind == NK_SYMBOL) && !trace_intermediates_on(interp)) {
        // a flag in a variable: 0 or 1 held as a whole number needs nothing more
        const Value* p = node->kind == NK_COMPOUND ? var_dense_peek(*node) : nullptr;
        if (!p) p = var_peek_slot(interp, *node);
        if (p && p->is_int()) {
            if (p->int_value() == 0 || p->int_value() == 1) return p->int_value() == 1;
        }
        Value v = var_get(interp, *node);
        if (v.is_int() && (v.int_value() == 0 || v.int_value() == 1)) return v.int_value() == 1;
        return logical_value(interp, node, v, sub, op);
    }
    if (is_logical_kind(node->kind)) {
        bool r = eval_logical_op(interp, *node);
        if (trace_intermediates_on(interp)) [[unlikely]] trace_node_logical(interp, *node, r);
        return r;
    }
    Value v = expr_evaluate(interp, node);
    if (v.is_int() && (v.int_value() == 0 || v.int_value() == 1)) return v.int_value() == 1;
    return logical_value(interp, node, v, sub, op);
}

// The truth of the value of a node that is not a logical operator.
bool logical_value(Interpreter& interp, const ParseNode* node, const Value& v, int sub, const char* op) {
    IntText it;
    std::string_view t = val_text(v, it);
    if (t.size() == 1 && (t[0] == '0' || t[0] == '1')) return t[0] == '1';
    bool ok = false, r = false;
    switch (node->kind) {
    case NK_SYMBOL: case NK_STEM: case NK_COMPOUND:
        if (opt_strict_ansi(interp)) raise_logical(interp, sub, op, t);
        r = truth_of_number_text(interp, t, &ok);
        break;
    case NK_CONSTANT: case NK_CONSTANT_NUM:
        if (!num_is_number(interp, t)) raise_error(interp, 41, 0);
        if (opt_strict_ansi(interp)) raise_logical(interp, sub, op, t);
        r = truth_of_number_text(interp, t, &ok);
        break;
    case NK_ADD: case NK_SUB: case NK_MUL: case NK_DIV: case NK_INTDIV: case NK_REMAINDER:
    case NK_POWER: case NK_NEGATE: case NK_PLUS:
        r = truth_of_number_text(interp, t, &ok);
        break;
    default: break;
    }
    if (!ok) raise_error(interp, 34, 0);
    return r;
}

[[gnu::noinline]] Value concat(Interpreter& interp, const Value& a, const Value& b, bool blank) {
    IntText ta, tb;
    std::string_view sa = val_text(a, ta), sb = val_text(b, tb);
    std::int64_t n = static_cast<std::int64_t>(sa.size()) + static_cast<std::int64_t>(sb.size()) + (blank ? 1 : 0);
    if (n > kMaxStringLength) raise_error(interp, 5, 0);
    StrPtr s;
    s.reset(pool_get_string(interp, n));
    std::memcpy(s->value, sa.data(), sa.size());
    std::size_t at = sa.size();
    if (blank) s->value[at++] = ' ';
    std::memcpy(s->value + at, sb.data(), sb.size());
    s->len = static_cast<std::int32_t>(n);
    s->value[n] = '\0';
    return val_adopt(interp, std::move(s));
}

[[gnu::noinline]] Value prefix_op(Interpreter& interp, const ParseNode& n) {
    Value v = expr_evaluate(interp, n.child[0]);
    std::int64_t iv;
    if (val_small_int(v, numeric_digits(interp), &iv)) return Value::of_int(n.kind == NK_NEGATE ? -iv : iv);
    const int d = numeric_digits(interp);
    if (SmallDec sx; d <= kSdecMaxDigits && small_operands(interp, v, v, d, sx, sx)) {
        if (n.kind == NK_NEGATE && sx.coef) sx.neg = !sx.neg;
        return small_result(interp, sx, d);
    }
    DecimalNumber x, r;
    to_decimal(interp, v, x);
    if (n.kind == NK_NEGATE) num_negate(interp, x, r, n.child[0]);
    else num_plus(interp, x, r, n.child[0]);
    return from_decimal(interp, r);
}

}  // namespace

namespace {
inline bool is_concat(const ParseNode* p) { return p->kind == NK_CONCAT || p->kind == NK_CONCAT_BLANK; }

// The variable at the left end of a concatenation chain.
const ParseNode* chain_start(const ParseNode& e) {
    const ParseNode* p = &e;
    while (is_concat(p)) p = p->child[0];
    return p;
}

// Writes `piece` at `out`; returns the end. Short pieces are written in two
// overlapping moves, reading no byte beyond them.
[[gnu::always_inline]] inline char* put_piece(char* out, std::string_view piece) {
    const std::size_t n = piece.size();
    const char* from = piece.data();
    if (n >= 8 && n <= 16) {
        std::uint64_t x, y;
        std::memcpy(&x, from, 8);
        std::memcpy(&y, from + n - 8, 8);
        std::memcpy(out, &x, 8);
        std::memcpy(out + n - 8, &y, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t x, y;
        std::memcpy(&x, from, 4);
        std::memcpy(&y, from + n - 4, 4);
        std::memcpy(out, &x, 4);
        std::memcpy(out + n - 4, &y, 4);
    } else if (n > 0 && n < 4) {
        out[0] = from[0];
        out[n / 2] = from[n / 2];
        out[n - 1] = from[n - 1];
    } else if (n > 16) {
        std::memcpy(out, from, n);
    }
    return out + n;
}

// The right operands of a concatenation chain, evaluated left to right: their
// texts, and the values that keep them valid. Up to kInline operands live
// here; a longer chain takes its room from the heap.
class ChainOperands {
public:
    static constexpr int kInline = 16;
    int k = 0;
    std::int64_t add = 0;  // the bytes the chain appends

    // `own`: the target's cell, which an operand's text may not be borrowed
    // from (the append may move it).
    ChainOperands(Interpreter& interp, const ParseNode& e, const ValueCell* own) {
        // the operators, from the outermost in; whether every right operand
        // is a variable or a literal (then none of them runs code, and a
        // variable's text may be used where it lies)
        const ParseNode* inline_ops[kInline];
        const ParseNode** ops = inline_ops;
        std::unique_ptr<const ParseNode*[]> more_ops;
        bool leaves = true;
        for (const ParseNode* p = &e; is_concat(p); p = p->child[0]) {
            if (k == kInline) {
                int n = k;
                for (const ParseNode* q = p; is_concat(q); q = q->child[0]) ++n;
                more_ops.reset(new const ParseNode*[static_cast<std::size_t>(n)]);
                std::copy(inline_ops, inline_ops + kInline, more_ops.get());
                ops = more_ops.get();
            }
            ops[k++] = p;
            const int rk = p->child[1]->kind;
            leaves = leaves && (rk == NK_SYMBOL || rk == NK_CONSTANT || rk == NK_CONSTANT_NUM);
        }
        if (k > kInline) {
            more_ = std::make_unique<Overflow>(static_cast<std::size_t>(k));
            parts_ = more_->parts.data();
            held_ = more_->held.data();
            it_ = more_->it.data();
        } else {
            held_ = reinterpret_cast<Value*>(raw_held_);
            it_ = reinterpret_cast<IntText*>(raw_it_);
        }
        for (int j = 0; j < k; ++j) {
            const ParseNode* op = ops[k - 1 - j];  // innermost first
            const ParseNode* r = op->child[1];
            Part& part = parts_[j];
            part.blank = op->kind == NK_CONCAT_BLANK;
            const Value* v = leaves ? expr_leaf_value(*r) : nullptr;
            if (v && v->cell() == own) v = hold(*v);
            if (!v) {
                if (k == 1 && has_piece_form(r) && call_text(interp, *r, ct_.emplace())) {
                    part.text = ct_->text;  // (appended without making its value)
                    add += static_cast<std::int64_t>(part.text.size()) + (part.blank ? 1 : 0);
                    continue;
                }
                v = hold(operand(interp, r));
            }
            if (v->is_int()) {
                new (&it_[j]) IntText(v->int_value());
                part.text = it_[j].view;
            } else {
                part.text = v->has_value() ? val_cell_text(*v->cell()) : std::string_view();
            }
            add += static_cast<std::int64_t>(part.text.size()) + (part.blank ? 1 : 0);
        }
    }
    ChainOperands(const ChainOperands&) = delete;
    ChainOperands& operator=(const ChainOperands&) = delete;

    // Writes the operands, each after its blank, from `out` on; returns the end.
    char* write(char* out) const {
        for (int j = 0; j < k; ++j) {
            const Part& part = parts_[j];
            if (part.blank) *out++ = ' ';
            out = put_piece(out, part.text);
        }
        return out;
    }

private:
    struct Part {
        std::string_view text;
        bool blank;
    };
    const Value* hold(Value v) {
        Value* h = &held_[nheld_];
        if (k <= kInline) new (h) Value(std::move(v));
        else *h = std::move(v);
        ++nheld_;
        return h;
    }
    Part inline_parts_[kInline];
    alignas(Value) unsigned char raw_held_[kInline * sizeof(Value)];
    alignas(IntText) unsigned char raw_it_[kInline * sizeof(IntText)];
    Part* parts_ = inline_parts_;
    Value* held_ = nullptr;
    IntText* it_ = nullptr;
    int nheld_ = 0;  // values held (constructed in raw_held_ for a short chain)
    // Ends the values held in raw_held_, also when an operand fails and the
    // constructor throws (when no destructor of the object runs).
    struct Release {
        ChainOperands& c;
        ~Release() {
            if (c.k <= kInline)
                for (int j = 0; j < c.nheld_; ++j) c.held_[j].~Value();
        }
    } release_{*this};
    std::optional<CallText> ct_;  // a lone right operand that is a piece of a built-in's result
    struct Overflow {  // (a longer chain)
        explicit Overflow(std::size_t n) : parts(n), held(n), it(n) {}
        std::vector<Part> parts;
        std::vector<Value> held;
        std::vector<IntText> it;
    };
    std::unique_ptr<Overflow> more_;
};

// The new string of a chain that cannot append in place: the target's text
// `at`, then what `write(out)` writes (`total` bytes in all), assigned to
// the target (`now`: its slot, when it is a simple variable).
template <class Write>
void assign_chain_anew(Interpreter& interp, const ParseNode& target, Value* now, std::string_view at,
                       std::int64_t total, Write write) {
    const bool compound = target.kind == NK_COMPOUND;
    // (room to grow: the target is being built piece by piece)
    StrPtr s(pool_get_string(interp, std::min<std::int64_t>(kMaxStringLength, total + total / 2 + 16)));
    char* out = s->value;
    if (!at.empty()) std::memcpy(out, at.data(), at.size());
    out = write(out + at.size());
    s->len = static_cast<std::int32_t>(out - s->value);
    s->value[s->len] = '\0';
    Value res = val_adopt(interp, std::move(s));
    if (now && !compound) *now = std::move(res);
    else var_set(interp, target, std::move(res));
}

// target = target || e, target = target e, target = target(e): the chain
// of one right operand, without the operand table of a longer one.
bool assign_append_one(Interpreter& interp, const ParseNode& target, const ParseNode& left, const ParseNode& e) {
    const bool compound = target.kind == NK_COMPOUND;
    const Value* lp = compound ? var_peek_slot(interp, left) : var_cached_slot(left);
    if (!lp || !lp->cell()) return false;  // unset, or a number held directly: the general way
    Value a = *lp;
    const ParseNode* r = e.child[1];
    const bool blank = e.kind == NK_CONCAT_BLANK;
    // the right operand's text: a variable's or a literal's where it lies
    // (copied when it is the target's own, which the append may move), a
    // piece of a built-in's result without its value, or the value made
    Value held;
    IntText it;
    CallText ct;
    std::string_view bt;
    const Value* v = expr_leaf_value(*r);
    if (v && v->cell() == a.cell()) {
        held = *v;
        v = &held;
    }
    if (!v) {
        if (has_piece_form(r) && call_text(interp, *r, ct)) {
            bt = ct.text;
        } else {
            held = operand(interp, r);
            v = &held;
        }
    }
    if (v) bt = val_text(*v, it);
    const std::int64_t add = static_cast<std::int64_t>(bt.size()) + (blank ? 1 : 0);
    const std::string_view at = val_cell_text(*a.cell());
    const std::int64_t total = static_cast<std::int64_t>(at.size()) + add;
    if (total > kMaxStringLength) raise_error(interp, 5, 0);
    auto write = [&](char* out) {
        if (blank) *out++ = ' ';
        return put_piece(out, bt);
    };
    Value* now = compound ? var_compound_own_slot(interp, target) : var_cached_slot(target);
    // (a cache's hold on the value, the one reference too many, is taken back)
    if (now && now->cell() == a.cell() &&
        (a.cell()->refs == 2 || (a.cell()->refs == 3 && val_take_cache_hold(a.cell())))) {
        a.reset();
        if (char* out = val_append_space(interp, *now, add)) {
            write(out);
            return true;
        }
        a = *now;
    }
    assign_chain_anew(interp, target, now, val_cell_text(*a.cell()), total, write);
    return true;
}

// target = target || e1 || e2 ... with any mix of ||, blank and abuttal:
// the left operand is read, then every right operand is evaluated, left to
// right, before anything is appended, so that one that changes the target
// or fails leaves it as it was. When the variable's value is still the one
// read and nothing else holds it, the operands are appended to its text in
// place; otherwise the whole string is built anew. A compound target's tail
// is found again after the operands ran.
bool assign_append_chain(Interpreter& interp, const ParseNode& target, const ParseNode& left, const ParseNode& e) {
    if (e.child[0] == &left) return assign_append_one(interp, target, left, e);
    const bool compound = target.kind == NK_COMPOUND;
    const Value* lp = compound ? var_peek_slot(interp, left) : var_cached_slot(left);
    if (!lp || !lp->cell()) return false;  // unset, or a number held directly: the general way
    Value a = *lp;
    ChainOperands r(interp, e, a.cell());
    const std::string_view at = val_cell_text(*a.cell());
    const std::int64_t total = static_cast<std::int64_t>(at.size()) + r.add;
    if (total > kMaxStringLength) raise_error(interp, 5, 0);
    Value* now = compound ? var_compound_own_slot(interp, target) : var_cached_slot(target);
    // (a cache's hold on the value, the one reference too many, is taken back)
    if (now && now->cell() == a.cell() &&
        (a.cell()->refs == 2 || (a.cell()->refs == 3 && val_take_cache_hold(a.cell())))) {
        a.reset();
        if (char* out = val_append_space(interp, *now, r.add)) {
            r.write(out);
            return true;
        }
        a = *now;
    }
    assign_chain_anew(interp, target, now, at, total, [&](char* out) { return r.write(out); });
    return true;
}
}  // namespace

bool expr_same_compound(const ParseNode& a, const ParseNode& b) {
    if (a.kind != NK_COMPOUND || b.kind != NK_COMPOUND || a.name_view() != b.name_view()) return false;
    const ParseNode* x = a.child[0];
    const ParseNode* y = b.child[0];
    for (; x && y; x = x->child[0], y = y->child[0])
        if (x->kind != y->kind || x->name_view() != y->name_view()) return false;
    return !x && !y;
}

bool expr_starts_with_target(const ParseNode& target, const ParseNode& e) {
    if (!is_concat(&e)) return false;
    const ParseNode* left = chain_start(e);
    if (!left) return false;
    if (target.kind == NK_COMPOUND) return expr_same_compound(target, *left);
    return target.kind == NK_SYMBOL && left->kind == NK_SYMBOL && left->name_view() == target.name_view();
}

bool expr_assign_append(Interpreter& interp, const ParseNode& target, const ParseNode& e, bool shaped) {
    if (trace_intermediates_on(interp) || !(shaped || expr_starts_with_target(target, e))) return false;
    return assign_append_chain(interp, target, *chain_start(e), e);
}

int compare_normal(Interpreter& interp, std::string_view a, std::string_view b) {
    // Strings that start (and, both non-empty, end) with printable bytes other
    // than the blank have no white space to strip, whatever the options.
    auto solid = [](char c) { return c > ' ' && c < 0x7F; };
    if (!a.empty() && solid(a[0])) {
        if (b.empty()) return 1;
        if (solid(b[0]) && solid(a.back()) && solid(b.back())) return compare_strict(a, b);
    } else if (a.empty() && !b.empty() && solid(b[0])) {
        return -1;
    }
    const bool blank = blank_only(interp);
    std::size_t i = 0, j = 0;
    while (i < a.size() && is_white(blank, static_cast<unsigned char>(a[i]))) ++i;
    while (j < b.size() && is_white(blank, static_cast<unsigned char>(b[j]))) ++j;
    while (i < a.size() && j < b.size() && a[i] == b[j]) { ++i; ++j; }
    std::size_t ea = a.size(), eb = b.size();
    while (ea > i && is_white(blank, static_cast<unsigned char>(a[ea - 1]))) --ea;
    while (eb > j && is_white(blank, static_cast<unsigned char>(b[eb - 1]))) --eb;
    bool ra = ea > i, rb = eb > j;
    if (!ra && !rb) return 0;
    if (ra && rb) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        return x < y ? -1 : 1;
    }
    return ra ? 1 : -1;
}

Value expr_arith(Interpreter& interp, int kind, const Value& a, const Value& b,
                 const ParseNode* ln, const ParseNode* rn) {
    std::int64_t x, y, r;
    int digits = numeric_digits(interp);
    if (val_small_int(a, digits, &x) && val_small_int(b, digits, &y) &&
        arith_int(interp, kind, x, y, &r, val_int_digit_limit(digits)))
        return Value::of_int(r);
    return arith_decimal(interp, kind, a, b, ln, rn);
}

int expr_num_compare(Interpreter& interp, const Value& a, const Value& b) {
    std::int64_t x, y;
    int digits = numeric_digits(interp);
    if (numeric_fuzz(interp) == 0 && val_small_int(a, digits, &x) && val_small_int(b, digits, &y))
        return x < y ? -1 : x > y ? 1 : 0;
    if (int c; compare_small(interp, a, b, &c)) return c;
    DecimalNumber& na = scratch_left(interp);
    DecimalNumber& nb = scratch_right(interp);
    to_decimal(interp, a, na);
    to_decimal(interp, b, nb);
    return num_compare(interp, na, nb);
}

Value expr_canonical_number(Interpreter& interp, const Value& v) {
    std::int64_t iv;
    if (val_small_int(v, numeric_digits(interp), &iv)) return Value::of_int(iv);
    DecimalNumber x;
    IntText it;
    std::string_view t = val_text(v, it);
    if (num_from_string(interp, t, x) != kNumOk) raise_error(interp, 41, 0);
    num_round(interp, x, numeric_digits(interp));
    return from_decimal(interp, x);
}

namespace {

// The operator of `n` applied to the values of its operands (no whole-number
// tree first: arith_node has tried that for the whole tree).
[[gnu::always_inline]] inline Value arith_of_values(Interpreter& interp, const ParseNode& n, const Value& a,
                                                    const Value& b) {
    if (a.is_int() && b.is_int() && (n.kind == NK_ADD || n.kind == NK_SUB)) {
        // (the values of two calls, f(a) + f(b)): two whole numbers need no more than this
        const std::uint64_t limit = val_int_digit_limit(numeric_digits(interp));
        const std::int64_t x = a.int_value(), y = b.int_value();
        const std::int64_t r = n.kind == NK_ADD ? x + y : x - y;
        if (expr_within(x, limit) && expr_within(y, limit) && expr_within(r, limit)) return Value::of_int(r);
    }
    return expr_arith(interp, n.kind, a, b, n.child[0], n.child[1]);
}

Value eval_arith_values(Interpreter& interp, const ParseNode& n);

// The operands of `n` evaluated in order, then the operator. An operand
// that is an internal function call or arithmetic itself is taken without
// the evaluator's dispatch when TRACE I is off.
[[gnu::always_inline]] inline Value arith_values(Interpreter& interp, const ParseNode& n) {
    auto part = [&](const ParseNode* c) {
        // (a built-in such as TRACE() may change the setting between the operands)
        if (c && !trace_intermediates_on(interp)) {
            if (c->kind == NK_CALL_RESOLVED_1) return clause_call_routine(interp, *c, true);  // an internal function
            if (is_arith_kind(c->kind)) return eval_arith_values(interp, *c);
        }
        return operand(interp, c);
    };
    Value a = part(n.child[0]);
    Value b = part(n.child[1]);
    return arith_of_values(interp, n, a, b);
}

[[gnu::noinline]] Value eval_arith_values(Interpreter& interp, const ParseNode& n) { return arith_values(interp, n); }

// The value of an arithmetic tree that is not all whole numbers, through
// num_tree; false when the general path must evaluate it.
[[gnu::noinline]] bool small_tree_value(Interpreter& interp, const ParseNode& n, int digits, Value* out) {
    std::int64_t i;
    SmallDec s;
    if (const int done = small_leaves(interp, n, val_int_digit_limit(digits), digits, &s); done >= 0) {
        if (done) *out = val_from_small_dec(interp, s);
        return done;
    }
    const int k = num_tree(interp, n, val_int_digit_limit(digits), digits, &i, &s);
    if (k == kTreeInt) *out = Value::of_int(i);
    else if (k == kTreeDec) *out = val_from_small_dec(interp, s);
    return k != kTreeNone;
}

// An operand that calls an internal routine or a built-in function: its
// value is known only once the routine has run, so the 64-bit tree cannot
// take it.
inline bool calls_routine(const ParseNode* c) {
    return c && (c->kind == NK_CALL_RESOLVED_1 || c->kind == NK_CALL_RESOLVED_2);
}

[[gnu::always_inline]] inline Value arith_node(Interpreter& interp, const ParseNode& n) {
    if (!trace_intermediates_on(interp)) {
        const ParseNode* l = n.child[0];
        const ParseNode* r = n.child[1];
        if (!calls_routine(l) && !calls_routine(r)) {
            const int digits = numeric_digits(interp);
            std::int64_t i;
            if (int_tree(interp, n, val_int_digit_limit(digits), &i)) [[likely]] return Value::of_int(i);
            if (Value v; small_tree_value(interp, n, digits, &v)) return v;
        }
    }
    return arith_values(interp, n);
}

[[gnu::noinline]] Value eval_arith(Interpreter& interp, const ParseNode& n) { return arith_node(interp, n); }


// A chain of concatenations, ((a || b) || c) || d, is built as one string:
// the operands are evaluated left to right as the nested operators would,
// and the length is checked after each of them as each operator would.
Value concat_chain(Interpreter& interp, const ParseNode& n) {
    constexpr int kChain = 8;
    const ParseNode* ops[kChain];  // the operators, from the outermost in
    int k = 0;
    const ParseNode* p = &n;
    for (; is_concat(p) && k < kChain; p = p->child[0]) ops[k++] = p;
    Value v[kChain + 1];
    IntText it[kChain + 1];
    std::string_view t[kChain + 1];
    v[0] = expr_evaluate(interp, p);
    t[0] = val_text(v[0], it[0]);
    std::int64_t total = static_cast<std::int64_t>(t[0].size());
    for (int j = 1; j <= k; ++j) {
        const ParseNode* op = ops[k - j];
        v[j] = expr_evaluate(interp, op->child[1]);
        t[j] = val_text(v[j], it[j]);
        total += static_cast<std::int64_t>(t[j].size()) + (op->kind == NK_CONCAT_BLANK ? 1 : 0);
        if (total > kMaxStringLength) raise_error(interp, 5, 0);
    }
    StrPtr r(pool_get_string(interp, total));
    char* out = r->value;
    if (!t[0].empty()) std::memcpy(out, t[0].data(), t[0].size());
    out += t[0].size();
    for (int j = 1; j <= k; ++j) {
        if (ops[k - j]->kind == NK_CONCAT_BLANK) *out++ = ' ';
        if (!t[j].empty()) std::memcpy(out, t[j].data(), t[j].size());
        out += t[j].size();
    }
    r->len = static_cast<std::int32_t>(total);
    r->value[total] = '\0';
    return val_adopt(interp, std::move(r));
}

[[gnu::noinline]] Value eval_concat(Interpreter& interp, const ParseNode& n) {
    // (a chain deeper than concat_chain takes keeps its inner part nested)
    if (is_concat(n.child[0]) && !trace_intermediates_on(interp)) return concat_chain(interp, n);
    Value a = expr_evaluate(interp, n.child[0]);
    Value b = expr_evaluate(interp, n.child[1]);
    return concat(interp, a, b, n.kind == NK_CONCAT_BLANK);
}

[[gnu::noinline]] Value eval_other(Interpreter& interp, const ParseNode& n) {
    switch (n.kind) {
    case NK_CONSTANT:
    case NK_CONSTANT_NUM:
        return constant_value(interp, n);
    case NK_FOLDED:
        return folded_value(interp, n);
    case NK_NEGATE:
    case NK_PLUS:
        return prefix_op(interp, n);
    case NK_NOP:
        return val_make(interp, "");
    default:
        if (is_logical_kind(n.kind)) {
            if (bool r; int_compare(interp, n, &r)) return Value::of_int(r ? 1 : 0);
            return Value::of_int(eval_logical_op(interp, n) ? 1 : 0);
        }
        raise_error(interp, 49, 1, {"expr", n.line, tree_kind_name(n.kind)});
    }
}

}  // namespace

// The dispatcher stays small: the common leaves (variables with a valid
// cache, literals made before) return at once, the rest goes to helpers.
Value expr_arith(Interpreter& interp, const ParseNode& n) { return arith_node(interp, n); }

Value expr_evaluate(Interpreter& interp, const ParseNode* node) {
    if (!node) [[unlikely]] return val_make(interp, "");
    if (trace_intermediates_on(interp) && trace_wants(interp, node)) [[unlikely]] return trace_evaluate(interp, node);
    const ParseNode& n = *node;
    switch (n.kind) {
    case NK_SYMBOL:
        if (Value* v = var_cached_slot(n); v && v->has_value()) return *v;
        return var_get(interp, n);
    case NK_COMPOUND:
        if (const Value* v = var_dense_peek(n)) return *v;
        return var_get(interp, n);
    case NK_STEM:
        return var_get(interp, n);
    case NK_CONSTANT:
    case NK_CONSTANT_NUM:
        if (n.extra.cache) return static_cast<ConstCache*>(n.extra.cache)->v;
        return eval_other(interp, n);
    case NK_ADD: case NK_SUB: case NK_MUL: case NK_DIV: case NK_INTDIV: case NK_REMAINDER: case NK_POWER:
        return eval_arith(interp, n);
    case NK_CONCAT:
    case NK_CONCAT_BLANK:
        return eval_concat(interp, n);
    case NK_CALL_RESOLVED_2:
        if (static_cast<const BifEntry*>(n.extra.ptr)->fast) return fast_builtin_call(interp, n);
        return expr_call(interp, n, true);
    case NK_FUNCTION:
    case NK_CALL_STRING:
    case NK_CALL_RESOLVED_1:
    case NK_CALL_RESOLVED_3:
        return expr_call(interp, n, true);
    default:
        return eval_other(interp, n);
    }
}

bool expr_int_value(Interpreter& interp, const ParseNode& e, std::int64_t* out) {
    return !trace_intermediates_on(interp) && int_tree(interp, e, val_int_digit_limit(numeric_digits(interp)), out);
}

bool expr_int_update(Interpreter& interp, const ParseNode& e, const Value& left, std::int64_t* out) {
    if (trace_intermediates_on(interp) || !left.is_int()) return false;
    const std::uint64_t limit = val_int_digit_limit(numeric_digits(interp));
    std::int64_t b;
    return val_int_below_limit(left.int_value(), limit) && int_operand(interp, *e.child[1], limit, &b) &&
           int_apply(e.kind, left.int_value(), b, limit, out);
}

bool expr_number_into(Interpreter& interp, const ParseNode& e, Value& slot) {
    if (trace_intermediates_on(interp)) return false;
    const int digits = numeric_digits(interp);
    std::int64_t i;
    SmallDec s;
    // (c = a op b, the usual shape, without the tree's walk)
    if (const int done = small_leaves(interp, e, val_int_digit_limit(digits), digits, &s); done >= 0) {
        if (done) val_assign_small_dec(interp, slot, s);
        return done;
    }
    const int k = num_tree(interp, e, val_int_digit_limit(digits), digits, &i, &s);
    if (k == kTreeInt) slot = Value::of_int(i);
    else if (k == kTreeDec) val_assign_small_dec(interp, slot, s);
    return k != kTreeNone;
}

bool expr_number_update(Interpreter& interp, const ParseNode& e, Value& slot) {
    if (trace_intermediates_on(interp)) return false;
    const int digits = numeric_digits(interp);
    const std::uint64_t limit = val_int_digit_limit(digits);
    std::int64_t a = 0, b = 0, i;
    SmallDec sa, sb, s;
    const int ka = tree_leaf(slot, limit, digits, &a, &sa);
    if (ka == kTreeNone) return false;
    const int kb = tree_operand(interp, *e.child[1], limit, digits, &b, &sb);
    if (kb == kTreeNone) return false;
    if ((ka & kb) == kTreeInt && int_apply(e.kind, a, b, limit, &i)) [[likely]] {
        slot = Value::of_int(i);
        return true;
    }
    if (tree_small(interp, e.kind, ka, a, sa, kb, b, sb, digits, &s) == kTreeNone) return false;
    val_assign_small_dec(interp, slot, s);
    return true;
}

bool expr_logical_general(Interpreter& interp, const ParseNode* node, int subnumber) {
    return logical_operand(interp, node, subnumber, nullptr);
}

bool evaluate_logical(Interpreter& interp, const ParseNode* node, int subnumber, const char* op) {
    int c = expr_compare_ints(interp, node);
    if (c >= 0) return c;
    return logical_operand(interp, node, subnumber, op);
}

// ---- Calls ----

namespace {
// Argument lists are reused (ExprState::spare_args): building one for a
// call allocates nothing.
struct ArgsLease {
    ExprState& st;
    CallArguments* a;
    explicit ArgsLease(Interpreter& interp)
        : st(*interp.expressions), a(st.spare_count ? st.spare_args[--st.spare_count] : new CallArguments) {
        POOL_UNPOISON(a, sizeof(CallArguments));  // (poisoned while spare, under AddressSanitizer)
    }
    ~ArgsLease() {
        a->list.clear();
        for (int i = 0; i < a->count; ++i) a->held[i].reset();
        a->count = 0;
        a->numbers_used = 0;
        if (!a->more.empty()) a->more.clear();
        if (st.spare_count < ExprState::kSpareArgs) {
            st.spare_args[st.spare_count++] = a;
            POOL_POISON(a, sizeof(CallArguments));
        } else {
            delete a;
        }
    }
    ArgsLease(const ArgsLease&) = delete;
    ArgsLease& operator=(const ArgsLease&) = delete;
};
}  // namespace

namespace {
// Appends the value of an argument (unset: omitted) to the list.
void push_argument(Interpreter& interp, Value v, CallArguments& out) {
    if (!v.has_value()) { out.list.push_omitted(); return; }
    if (v.is_int()) {
        if (const CountedString* small = val_small_int_text(interp, v.int_value())) {
            out.list.push_borrowed(small);
            return;
        }
    }
    if (v.is_int() && out.numbers_used < ArgumentList::kInline) {
        StrPtr& buf = out.numbers[out.numbers_used++];
        if (!buf) buf = str_ensure(interp, str_make(interp, std::string_view()), 24);
        IntText t(v.int_value());
        std::memcpy(buf->value, t.view.data(), t.view.size());
        buf->len = static_cast<std::int32_t>(t.view.size());
        buf->value[buf->len] = '\0';
        out.list.push_borrowed(buf.get());
        return;
    }
    if (v.is_int()) v = val_as_cell(interp, v);
    if (v.cell()->skip) [[unlikely]] {
        out.list.push_owned(val_to_str(interp, v));
        return;
    }
    out.list.push_borrowed(val_cell_string(*v.cell()));
    out.keep(std::move(v));
}

// The handler of a built-in on the values of its first arguments and on the
// arguments from `rest` on.
[[gnu::noinline]] Value call_builtin_on_values(Interpreter& interp, const ParseNode& n, const BifEntry& entry,
                                               std::uint32_t options, bool as_function, Value* argv, int argc,
                                               const ParseNode* rest) {
    ArgsLease lease(interp);
    for (int i = 0; i < argc; ++i) push_argument(interp, std::move(argv[i]), *lease.a);
    if (rest) expr_build_arguments(interp, rest, *lease.a);
    StrPtr r = bif_call(interp, entry, lease.a->list, options);
    if (!r) {
        if (as_function) raise_error(interp, 44, 1, {n.name_view()});
        return Value();
    }
    return val_adopt_text(interp, std::move(r));
}

// Values of the first arguments of a call, built in place: only those made
// are destroyed.
class ArgValues {
public:
    ArgValues() = default;
    ArgValues(const ArgValues&) = delete;
    ArgValues& operator=(const ArgValues&) = delete;
    ~ArgValues() {
        for (int i = 0; i < count; ++i) data()[i].~Value();
    }
    Value* data() { return reinterpret_cast<Value*>(raw_); }
    void* next() { return raw_ + count * sizeof(Value); }
    int count = 0;

private:
    alignas(Value) unsigned char raw_[kBifFastArgs * sizeof(Value)];
};

// Runs a built-in that has a fast form: the arguments are evaluated once into
// values; when the fast form declines, or the call has more arguments than
// a fast form takes, they become the handler's argument list.
[[gnu::noinline]] Value call_fast_builtin(Interpreter& interp, const ParseNode& n, const BifEntry& entry,
                                          std::uint32_t options, bool as_function) {
    ArgValues argv;
    const ParseNode* p = n.child[0];
    const bool tracing = trace_intermediates_on(interp);
    for (; p && argv.count < kBifFastArgs; p = p->child[1]) {
        if (p->kind == NK_FOLDED && !(p->child[0] && tracing)) {
            if (!p->extra.value) new (argv.next()) Value();
            else if (p->runtime_cache) new (argv.next()) Value(static_cast<ConstCache*>(p->runtime_cache)->v);
            else new (argv.next()) Value(folded_value(interp, *p));
        } else if (const ParseNode* e = p->child[0]) {
            const Value* leaf = tracing ? nullptr : expr_leaf_value(*e);
            if (leaf) new (argv.next()) Value(*leaf);
            else new (argv.next()) Value(expr_evaluate(interp, e));
        } else {
            new (argv.next()) Value();
        }
        ++argv.count;
    }
    Value out;
    if (p || !entry.fast(interp, argv.data(), argv.count, out))
        out = call_builtin_on_values(interp, n, entry, options, as_function, argv.data(), argv.count, p);
    return out;
}
// The value of argument node p of a call with a fast form (not traced).
inline Value fast_argument(Interpreter& interp, const ParseNode* p) {
    if (p->kind == NK_FOLDED) return p->extra.value ? folded_value(interp, *p) : Value();
    const ParseNode* e = p->child[0];
    if (!e) return Value();
    if (const Value* leaf = expr_leaf_value(*e)) return *leaf;
    return expr_evaluate(interp, e);
}

// A call of a built-in with a fast form. Calls of one or two arguments,
// the usual ones, are made without the argument array of
// call_fast_builtin; an argument held by a variable or a literal, the only
// one, is read where it is.
[[gnu::noinline]] Value call_fast_short(Interpreter& interp, const ParseNode& n) {
    const BifEntry& entry = *static_cast<const BifEntry*>(n.extra.ptr);
    auto options = [&interp] { return interp.frame ? interp.frame->options : 0; };
    const ParseNode* p = n.child[0];
    if (!p || trace_intermediates_on(interp) || (p->child[1] && p->child[1]->child[1]))
        return call_fast_builtin(interp, n, entry, options(), true);
    Value out;
    if (!p->child[1]) {
        if (entry.text && p->kind != NK_FOLDED && has_piece_form(p->child[0])) {
            // LENGTH(WORD(s, k)): the inner call's text, without its value
            CallText ct;
            if (call_text(interp, *p->child[0], ct)) {
                if (entry.text(interp, ct.text, out)) return out;
                Value v = ct.value.has_value() ? std::move(ct.value) : val_make(interp, ct.text);
                if (entry.fast(interp, &v, 1, out)) return out;
                return call_builtin_on_values(interp, n, entry, options(), true, &v, 1, nullptr);
            }
        }
        if (p->kind != NK_FOLDED && p->child[0]) {
            if (const Value* leaf = expr_leaf_value(*p->child[0])) {
                if (entry.fast(interp, leaf, 1, out)) return out;
                Value v = *leaf;
                return call_builtin_on_values(interp, n, entry, options(), true, &v, 1, nullptr);
            }
        }
        Value v = fast_argument(interp, p);
        if (entry.fast(interp, &v, 1, out)) return out;
        return call_builtin_on_values(interp, n, entry, options(), true, &v, 1, nullptr);
    }
    Value two[2] = {fast_argument(interp, p), fast_argument(interp, p->child[1])};  // in this order
    if (entry.fast(interp, two, 2, out)) return out;
    return call_builtin_on_values(interp, n, entry, options(), true, two, 2, nullptr);
}

// (calls of one or two arguments, not traced; false, having evaluated
// nothing, for any other)
bool call_text(Interpreter& interp, const ParseNode& n, CallText& out) {
    if (!has_piece_form(&n) || trace_intermediates_on(interp)) return false;
    const ParseNode* p = n.child[0];
    if (!p || (p->child[1] && p->child[1]->child[1])) return false;
    clause_check_stack(interp);
    const BifEntry& entry = *static_cast<const BifEntry*>(n.extra.ptr);
    const int argc = p->child[1] ? 2 : 1;
    out.args[0] = fast_argument(interp, p);
    if (argc == 2) out.args[1] = fast_argument(interp, p->child[1]);
    if (entry.piece(interp, out.args, argc, &out.text)) return true;
    if (!entry.fast(interp, out.args, argc, out.value))
        out.value = call_builtin_on_values(interp, n, entry, interp.frame ? interp.frame->options : 0, true, out.args,
                                           argc, nullptr);
    out.text = val_text(out.value, out.scratch);
    return true;
}
}  // namespace

void expr_build_arguments(Interpreter& interp, const ParseNode* first, CallArguments& out) {
    for (const ParseNode* p = first; p; p = p->child[1]) {
        if (p->kind == NK_FOLDED && !(p->child[0] && trace_intermediates_on(interp))) {
            out.list.push_borrowed(p->extra.value);
            continue;
        }
        if (!p->child[0]) { out.list.push_omitted(); continue; }
        push_argument(interp, expr_evaluate(interp, p->child[0]), out);
    }
}

Value expr_argument_value(Interpreter& interp, const ParseNode& entry) {
    if (entry.kind == NK_FOLDED && !(entry.child[0] && trace_intermediates_on(interp)))
        return entry.extra.value ? folded_value(interp, entry) : Value();
    return entry.child[0] ? operand(interp, entry.child[0]) : Value();
}

namespace {
// A built-in remembered for a call that quicken_tree left unresolved (its
// option was on and CACHEEXT asked to keep it).
struct RememberedBuiltin : NodeCache {
    const BifEntry* entry = nullptr;
};

// The built-in function a call that is not resolved yet names, when one is
// available (an internal label takes precedence and has been looked for).
const BifEntry* unresolved_builtin(Interpreter& interp, const ParseNode& n, std::uint32_t options) {
    if (n.runtime_cache) return static_cast<const RememberedBuiltin*>(n.runtime_cache)->entry;
    bool remember = false;
    const BifEntry* entry = bif_resolve(interp, n.name_view(), options, &remember);
    if (entry && remember && entry->option != kBifAlways) {
        auto* r = new RememberedBuiltin;
        r->entry = entry;
        n.runtime_cache = r;
    }
    return entry;
}
}  // namespace

Value expr_call(Interpreter& interp, const ParseNode& n, bool as_function) {
    if (n.kind == NK_CALL_RESOLVED_1) return clause_call_routine(interp, n, as_function);
    clause_check_stack(interp);
    if ((n.kind == NK_FUNCTION || n.kind == NK_CALL_RESOLVED_3) && opt_strict_ansi(interp) &&
        !n.name_view().empty() && n.name_view().back() == '.')
        raise_error(interp, 51, 1, {n.name_view()});
    if (n.kind == NK_FUNCTION || n.kind == NK_CALL) {
        if (const ParseNode* label = find_label(interp, n.name_view())) {
            if (label->extra.bits) raise_error(interp, 16, 3, {n.name_view()});
            return clause_call_routine_to(interp, n, label, as_function);
        }
    }
    std::uint32_t options = interp.frame ? interp.frame->options : 0;
    const BifEntry* entry = nullptr;
    if (n.kind == NK_CALL_RESOLVED_2) entry = static_cast<const BifEntry*>(n.extra.ptr);
    else if (n.kind != NK_CALL_RESOLVED_3) entry = unresolved_builtin(interp, n, options);
    if (entry) {
        if (entry->fast) return call_fast_builtin(interp, n, *entry, options, as_function);
        ArgsLease lease(interp);
        expr_build_arguments(interp, n.child[0], *lease.a);
        StrPtr r = bif_call(interp, *entry, lease.a->list, options);
        if (!r) {
            if (as_function) raise_error(interp, 44, 1, {n.name_view()});
            return Value();
        }
        return val_adopt_text(interp, std::move(r));
    }
    // An external routine.
    if (interp.restricted) raise_error(interp, 95, 5);
    ArgsLease lease(interp);
    expr_build_arguments(interp, n.child[0], *lease.a);
    StrPtr r = external_call_node(interp, n, as_function, &lease.a->list);
    if (!r) return Value();
    return val_adopt_text(interp, std::move(r));
}
