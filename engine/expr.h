// Expression evaluation: operators with REXX semantics, comparisons, the
// logical operators, variables and literals, and function calls resolved
// once per call node (internal label, built-in function, external routine).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/arguments.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/tree.h"

struct Interpreter;
struct ParseNode;

// Makes the evaluator's state (clause_init calls it).
void expr_init(Interpreter& interp);

// The value of an expression (a null node gives the empty string).
// Values are shared, so an operand stays valid whatever the other operand
// does to the variable it came from.
Value expr_evaluate(Interpreter& interp, const ParseNode* node);
// The same for a dyadic arithmetic operator (NK_ADD to NK_POWER) when TRACE
// is not showing intermediate results: without the dispatch.
Value expr_arith(Interpreter& interp, const ParseNode& n);

// The value a literal node keeps once it was first evaluated (its
// extra.cache).
struct ConstCache : NodeCache {
    Value v;
};

// The value of a variable node with a valid cache and a value, or of a
// literal evaluated before; null for anything else (evaluate then does it).
inline const Value* expr_leaf_value(const ParseNode& n) {
    if (n.kind == NK_SYMBOL) {
        const Value* v = var_cached_slot(n);
        return v && v->has_value() ? v : nullptr;
    }
    if ((n.kind == NK_CONSTANT || n.kind == NK_CONSTANT_NUM) && n.extra.cache)
        return &static_cast<const ConstCache*>(n.extra.cache)->v;
    return nullptr;
}

// Whether the node is a binary arithmetic operator or a prefix + or -.
inline bool expr_is_arith(int kind) {
    switch (kind) {
    case NK_ADD: case NK_SUB: case NK_MUL: case NK_DIV: case NK_INTDIV: case NK_REMAINDER: case NK_POWER:
    case NK_NEGATE: case NK_PLUS:
        return true;
    default:
        return false;
    }
}

// The value of such an arithmetic expression computed in 64 bits, when
// every operand is a whole number within NUMERIC DIGITS held by a variable
// or a literal and every result fits them (and TRACE I is off). Returns
// false, having had no effect, otherwise: evaluate then does it.
bool expr_int_value(Interpreter& interp, const ParseNode& e, std::int64_t* out);

// The same for the binary arithmetic expression `e` whose left operand has
// the value `left` (already read by the caller): its right operand must be
// such a whole number.
bool expr_int_update(Interpreter& interp, const ParseNode& e, const Value& left, std::int64_t* out);
// The same two on whole numbers and small decimals (of at most DIGITS
// digits), the result stored into `slot` (its cell reused when nothing
// else holds it); false, having changed nothing, when the general path
// must evaluate the expression. expr_number_update takes the left operand
// from the slot.
bool expr_number_into(Interpreter& interp, const ParseNode& e, Value& slot);
bool expr_number_update(Interpreter& interp, const ParseNode& e, Value& slot);

// Whether two compound nodes name the same variable whatever the values of
// their tail symbols: the same stem and the same tail parts.
bool expr_same_compound(const ParseNode& a, const ParseNode& b);

// Whether `expression` is a chain of concatenations (||, blank, abuttal, any
// number of them) whose leftmost operand is `target` itself: the same simple
// variable, or a compound with the same stem and tail symbols.
bool expr_starts_with_target(const ParseNode& target, const ParseNode& expression);

// Runs the assignment `target = target || e1 e2 ...` (any such chain) when
// the variable holds a string value: the right operands are appended to the
// variable's own text when no one else holds it, so that building a string
// piece by piece costs linear time. Returns false, having evaluated nothing,
// when the assignment is not of that form (or TRACE I shows intermediates);
// the caller then runs it the general way.
// `shaped`: the caller knows the expression has that form (NK_ASSIGN_APPEND).
bool expr_assign_append(Interpreter& interp, const ParseNode& target, const ParseNode& expression,
                        bool shaped = false);

// The value of an expression that must be 0 or 1; otherwise error 34.
// `subnumber` names the context (1 IF, 2 WHEN, 3 WHILE, 4 UNTIL, 5/6 the
// left/right operand of a logical operator `op`).
bool evaluate_logical(Interpreter& interp, const ParseNode* node, int subnumber, const char* op = nullptr);

// The same, without first trying expr_compare_ints (for a condition that is
// known not to be a comparison of two variables or literals).
bool expr_logical_general(Interpreter& interp, const ParseNode* node, int subnumber);

// The normal and numeric comparisons by kind, from NK_EQ on: bit 0 set when
// "less than" makes the comparison true, bit 1 "equal", bit 2 "greater";
// 0 for every other kind.
struct CompareMasks {
    std::uint8_t m[64] = {};
    constexpr CompareMasks() {
        auto set = [&](int k, std::uint8_t v) { m[k - NK_EQ] = v; };
        set(NK_EQ, 2); set(NK_NE, 5); set(NK_GT, 4); set(NK_LT, 1); set(NK_GE, 6); set(NK_LE, 3);
        set(NK_NUM_EQ, 2); set(NK_NUM_NE, 5); set(NK_NUM_GT, 4); set(NK_NUM_LT, 1); set(NK_NUM_GE, 6);
        set(NK_NUM_LE, 3);
    }
};
static_assert(NK_NUM_LE - NK_EQ < 64 && NK_NE - NK_EQ < 64);
inline constexpr CompareMasks kCompareMasks;

// |v| < limit (a limit of at least 1), in one comparison.
inline bool expr_within(std::int64_t v, std::uint64_t limit) {
    return static_cast<std::uint64_t>(v) + (limit - 1) < 2 * limit - 1;
}

// The bound below which whole numbers compare exactly as a comparison
// under the current NUMERIC settings compares them: those of at most
// DIGITS - FUZZ digits are not rounded, and the sign of their difference,
// rounded or not, is the sign of the exact one.
inline std::uint64_t expr_compare_limit(const Interpreter& interp) {
    return val_int_digit_limit(numeric_digits(interp) - numeric_fuzz(interp));
}

// A comparison of two whole numbers held by variables or literals (k < 2)
// at once: 1 true, 0 false, -1 when it is not of that form (nothing is
// evaluated then).
inline int expr_compare_ints(const Interpreter& interp, const ParseNode* node) {
    if (!node) [[unlikely]] return -1;
    const unsigned i = static_cast<unsigned>(node->kind) - NK_EQ;
    const unsigned mask = i < 64 ? kCompareMasks.m[i] : 0;
    if (!mask || trace_intermediates_on(interp)) return -1;
    const Value* a = expr_leaf_value(*node->child[0]);
    const Value* b = a && a->is_int() ? expr_leaf_value(*node->child[1]) : nullptr;
    if (!b || !b->is_int()) return -1;
    const std::uint64_t limit = expr_compare_limit(interp);
    const std::int64_t x = a->int_value(), y = b->int_value();
    if (!expr_within(x, limit) || !expr_within(y, limit)) return -1;
    return static_cast<int>((mask >> ((x > y) - (x < y) + 1)) & 1);
}

// The truth of a condition that is a variable holding 0 or 1 as a whole
// number, read without a lookup (a variable with a valid cache, or a
// compound one from its stem's array of numeric tails): 0 or 1, or -1 when
// the condition is anything else (evaluate_logical then decides).
// The same for a value read so (null: none).
inline int expr_flag_of(const Interpreter& interp, const Value* v) {
    if (!v || !v->is_int() || static_cast<std::uint64_t>(v->int_value()) > 1 || trace_intermediates_on(interp)) return -1;
    return static_cast<int>(v->int_value());
}
inline int expr_flag_value(const Interpreter& interp, const ParseNode& c) {
    const Value* v;
    if (c.kind == NK_COMPOUND) v = var_dense_peek(c);
    else if (c.kind == NK_SYMBOL) v = var_cached_slot(c);
    else return -1;
    return expr_flag_of(interp, v);
}

// The comparison mask of kCompareMasks for a node kind (0: no normal or
// numeric comparison).
inline unsigned expr_compare_mask(int kind) {
    const unsigned i = static_cast<unsigned>(kind) - NK_EQ;
    return i < 64 ? kCompareMasks.m[i] : 0;
}

// The normal (non-strict) comparison of two strings: leading and trailing
// white space ignored; -1, 0 or 1.
int compare_normal(Interpreter& interp, std::string_view a, std::string_view b);

// The arguments of a call, evaluated from an NK_EXPR_LIST chain. The list
// borrows from the Values kept here.
struct CallArguments {
    ArgumentList list;
    Value held[ArgumentList::kInline];
    std::vector<Value> more;
    int count = 0;
    StrPtr numbers[ArgumentList::kInline];  // texts of whole-number arguments, reused
    int numbers_used = 0;
    void keep(Value v) {
        if (count < ArgumentList::kInline) held[count++] = std::move(v);
        else more.push_back(std::move(v));
    }
};
void expr_build_arguments(Interpreter& interp, const ParseNode* first, CallArguments& out);

// The value of one argument of an internal routine call (an entry of the
// NK_EXPR_LIST chain); unset when the argument is omitted.
Value expr_argument_value(Interpreter& interp, const ParseNode& entry);

// Runs the routine of a CALL or function node, resolving it on first use.
// Returns its value (unset: none). `as_function` raises 44.1 for no value.
Value expr_call(Interpreter& interp, const ParseNode& node, bool as_function);

// The text of a value as a number in plain REXX form; used by DO for its
// initial value, TO and BY. Not a number: error 41.0.
Value expr_canonical_number(Interpreter& interp, const Value& v);

// Arithmetic on two values as the operator `kind` (NK_ADD ... NK_POWER);
// `ln` and `rn` are the operand nodes (for messages; may be null).
Value expr_arith(Interpreter& interp, int kind, const Value& a, const Value& b,
                 const ParseNode* ln, const ParseNode* rn);
// Compares two numeric values under NUMERIC DIGITS and FUZZ: -1, 0, 1.
// Error 41.0 when either is not a number.
int expr_num_compare(Interpreter& interp, const Value& a, const Value& b);
