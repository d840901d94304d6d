// Decimal arithmetic: the number representation, the numeric-string grammar,
// conversions both ways, rounding, the operators + - * / % // ** under
// NUMERIC DIGITS, comparison under FUZZ, the DO-loop increment, and the
// algorithms behind FORMAT, TRUNC, ABS and SIGN.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/strings.h"

struct Interpreter;
struct ParseNode;

// Largest NUMERIC DIGITS the interpreter accepts (error 33.2 beyond it).
constexpr int kNumMaxDigits = 10000000;
// Digits an exponent may have in a numeric string (the insert of error 40.9).
constexpr int kNumExponentDigits = 9;
// Largest scientific exponent of a number that is turned into a string.
constexpr std::int64_t kNumMaxExponent = 999999999;

// One decimal number. The value is 0.d1d2...dn x 10^exponent, where d1..dn
// are the ASCII digits in digits[0..size-1] (most significant first, not
// NUL-terminated): 123 has exponent 3, 1.5 has digits "15" and exponent 1,
// 0.05 has digit "5" and exponent -1. Zero is always canonical: digits "0",
// size 1, exponent 1, not negative. Trailing zeros are significant (1.50
// keeps the digits 150). Small numbers live in the record itself; longer ones
// in a heap buffer owned by the record. Records are movable, not copyable
// (use num_copy).
struct DecimalNumber {
    static constexpr int kInline = 24;

    char* digits;             // the digit characters
    std::int32_t negative;    // 0 or 1
    std::int32_t exponent;    // decimal point position relative to the first digit
    std::int32_t size;        // digits in use
    std::int32_t capacity;    // length of the digit buffer
    std::int32_t precision;   // NUMERIC DIGITS that applies: num_to_string rounds to it
    char inline_digits[kInline];

    DecimalNumber();
    ~DecimalNumber();
    DecimalNumber(DecimalNumber&& o) noexcept;
    DecimalNumber& operator=(DecimalNumber&& o) noexcept;
    DecimalNumber(const DecimalNumber&) = delete;
    DecimalNumber& operator=(const DecimalNumber&) = delete;

    // Makes the buffer hold at least n digits, keeping the first `size`.
    void reserve(std::int64_t n);
    std::string_view digit_view() const { return {digits, static_cast<std::size_t>(size)}; }
    bool is_zero() const { return size == 1 && digits[0] == '0'; }

private:
    // Takes o's value (and its heap buffer, if any), leaving o zero; this
    // record's own buffer must already be the inline one.
    void take(DecimalNumber& o) noexcept;
};

using NumPtr = std::unique_ptr<DecimalNumber>;

// Division modes of num_divide.
enum NumDivMode : int {
    kDivQuotient = 0,   // "/"
    kDivInteger = 1,    // "%"
    kDivRemainder = 2,  // "//"
    kDivBoth = 3,       // first result = remainder, second = integer quotient
};

// Status codes of num_from_string (the subnumbers of error 40 for them).
enum NumStatus : int { kNumOk = 0, kNumBadExponent = 9, kNumNotNumber = 11 };

// ---- Hooks installed by other subsystems ----

// Called when an operand loses digits (the LOSTDIGITS condition). `source`
// is the operand's parse node or null; `number_text` is the operand written
// without rounding, the description to use when the node is no symbol or
// literal. Returns when the condition is ignored or handled by CALL ON.
// Without a hook the condition is ignored.
using NumLostDigitsHook = void (*)(Interpreter& interp, const ParseNode* source,
                                   std::string_view number_text);
void num_set_lostdigits_hook(Interpreter& interp, NumLostDigitsHook hook);

// Called from inside long operations (products, quotients and powers of
// many thousands of digits) when an operating-system signal has been noted,
// so that HALT is delivered there as at a clause boundary. It returns when
// the condition is ignored or handled by CALL ON, and the operation goes
// on. Without a hook the signal waits for the next clause.
using NumInterruptHook = void (*)(Interpreter& interp);
void num_set_interrupt_hook(Interpreter& interp, NumInterruptHook hook);

// Test seam: when set, every error the arithmetic raises is passed here
// before raise_error; a hook that throws takes it over.
using NumErrorHook = void (*)(Interpreter& interp, int n, int s, ErrorInserts inserts);
void num_set_error_hook(Interpreter& interp, NumErrorHook hook);
// Test seam: switches the integer fast paths off (to compare them with the
// general digit algorithms) and on again; the products and quotients of
// long numbers by numbers of at most nine digits, done digit string to digit
// string, go with them.
// The engine's small-number path (math/smalldec) follows the same switch;
// TOLMAR_NO_FAST_NUMBERS set at start-up switches both off.
void num_set_fast_paths(Interpreter& interp, bool on);
bool num_fast_paths(Interpreter& interp);
// Where the switch is kept, for a caller that reads it at every operation.
const bool* num_fast_paths_flag(Interpreter& interp);
// Test seam: divisions whose divisor and quotient both have at least `limbs`
// limbs of nine digits use the reciprocal (Newton's iteration) instead of
// long division; 0 restores the default, a huge value switches it off.
void num_set_newton_threshold(Interpreter& interp, std::size_t limbs);
// Test seam: products whose shorter operand has at least `limbs` limbs of
// nine digits use the number-theoretic transform; 0 restores the default,
// a huge value switches it off (Karatsuba's splitting then goes on to any
// length).
void num_set_ntt_threshold(Interpreter& interp, std::size_t limbs);
// How many divisions the reciprocal has completed (not handed back to long
// division).
std::uint64_t num_newton_divisions(Interpreter& interp);

// ---- The workspace ----

// Creates the arithmetic workspace of the interpreter (does nothing when it
// exists). Every operation also creates it on first use.
void num_init(Interpreter& interp);
// Scratch number i (0..3) of the workspace: valid until the next operation
// that uses the same scratch number. 0: number tests and C2D/X2D; 1:
// built-in function arguments; 2, 3: conversion work numbers.
DecimalNumber& num_scratch(Interpreter& interp, int i);

// Raises error 33.2 unless 1 <= digits <= kNumMaxDigits (33.x for NUMERIC DIGITS).
void num_check_digits(Interpreter& interp, std::int64_t digits);

// ---- Conversions ----

// Parses `text` into `number` and sets its precision to the current DIGITS.
// Returns kNumOk, kNumNotNumber or kNumBadExponent; on failure the number's
// digits are undefined.
int num_from_string(Interpreter& interp, std::string_view text, DecimalNumber& number);
// Parses into `number`; a failure raises error 41.0 when `function` is null
// (an expression operand), else 40.11 or 40.9 naming the function and `argno`.
void num_from_string_checked(Interpreter& interp, const char* function, int argno,
                             std::string_view text, DecimalNumber& number);
// A new number owned by the caller, with the errors of num_from_string_checked.
NumPtr num_new_from_string(Interpreter& interp, const char* function, int argno,
                           std::string_view text);
// A new number, or null when the text is not a number (for caches).
NumPtr num_try_new(Interpreter& interp, std::string_view text);
bool num_is_number(Interpreter& interp, std::string_view text);
// The text as a whole number in the signed 32-bit range; `status` is set
// non-zero (and 0 returned) when it is not a number or not such a whole number.
std::int32_t num_string_to_int(Interpreter& interp, std::string_view text, int& status);

// Writes the number into `out` (replacing its contents) as REXX shows it:
// rounded to its precision, in plain or exponential notation under the
// current NUMERIC FORM. May rewrite the number (leading zeros, rounding).
// Raises 42.0 when the exponent leaves the range.
void num_to_text(Interpreter& interp, DecimalNumber& number, std::string& out);
std::string num_to_text(Interpreter& interp, DecimalNumber& number);
// As num_to_text without rounding (precision = size): the number's own text,
// as LOSTDIGITS and the 26.x inserts describe operands.
std::string num_plain_text(Interpreter& interp, const DecimalNumber& number);
// The text parsed and written back (rounded to DIGITS); error 41.0 when the
// text is not a number.
std::string num_canonical_text(Interpreter& interp, std::string_view text);

// The same under a given FORM (a value laid out when it was stored).
void num_to_text(Interpreter& interp, DecimalNumber& number, NumericForm form, std::string& out);

// The same as a new CountedString owned by the caller. With a reusable
// string of sufficient capacity that string is filled and returned instead
// (otherwise it is released).
StrPtr num_to_string(Interpreter& interp, DecimalNumber& number, StrPtr reuse = StrPtr());
// num_canonical_text as a CountedString.
StrPtr num_canonical_string(Interpreter& interp, std::string_view text);

// ---- Representation ----

// Removes leading zeros (keeping one digit); zero becomes canonical.
void num_normalise(DecimalNumber& number);
// Rounds to n significant digits, half away from zero.
void num_round(DecimalNumber& number, int n);
// The same after raising LOSTDIGITS when a non-zero digit is dropped.
void num_round(Interpreter& interp, DecimalNumber& number, int n, const ParseNode* source = nullptr);
// Copies value and precision (to may be from).
void num_copy(Interpreter& interp, const DecimalNumber& from, DecimalNumber& to);
// Sets the number to a small integer with precision = current DIGITS.
void num_set_int(Interpreter& interp, DecimalNumber& number, std::int64_t value);
inline int num_sign(const DecimalNumber& number) { return number.negative ? -1 : 1; }
void num_free(Interpreter& interp, NumPtr& number);

// Raises LOSTDIGITS when the operand has non-zero digits beyond `digits`.
void lostdigits_check(Interpreter& interp, const DecimalNumber& number, int digits,
                      const ParseNode* source);

// ---- Operations ----
// Results may be the same records as operands. Errors: 42.0 when a result's
// exponent leaves the range, 42.3 for a zero divisor, 26.x as documented.

// Unchecked forms at precision `digits`: no LOSTDIGITS. Operands are used
// with at most digits + 1 significant digits. Results are normalised and
// rounded to `digits`, precision = digits. A zero operand gives a copy of the
// other operand, not rounded.
void num_add(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
             DecimalNumber& result, int digits);
void num_subtract(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                  DecimalNumber& result, int digits);
void num_multiply(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                  DecimalNumber& result, int digits);
// Division in the four modes; `second` is used only by kDivBoth (the integer
// quotient). Trailing zeros after the point are removed from the results.
// Integer division that needs more than `digits` digits raises 26.11 ("%")
// or 26.12 ("//" and kDivBoth).
void num_divide(Interpreter& interp, const DecimalNumber& dividend, const DecimalNumber& divisor,
                DecimalNumber& first, DecimalNumber* second, NumDivMode mode, int digits);

// Checked forms, as the expression evaluator uses them: LOSTDIGITS on both
// operands (described by their parse nodes), computed at the current DIGITS,
// and the result finished as a REXX operator's result: normalised, rounded
// to DIGITS, precision DIGITS, and after / % // ** without trailing zeros
// after the point.
void num_add(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
             DecimalNumber& result, const ParseNode* a_node, const ParseNode* b_node);
void num_subtract(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                  DecimalNumber& result, const ParseNode* a_node, const ParseNode* b_node);
void num_multiply(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b,
                  DecimalNumber& result, const ParseNode* a_node, const ParseNode* b_node);
void num_divide(Interpreter& interp, const DecimalNumber& dividend, const DecimalNumber& divisor,
                DecimalNumber& result, NumDivMode mode, const ParseNode* a_node,
                const ParseNode* b_node);
// base ** exponent: the exponent must be a whole number in the 32-bit range
// (error 26.0); 0 ** negative raises 42.3.
void num_power(Interpreter& interp, const DecimalNumber& base, const DecimalNumber& exponent,
               DecimalNumber& result, const ParseNode* base_node, const ParseNode* exp_node);
// Prefix + and -: 0 + x and 0 - x at the current DIGITS (checked rounding).
void num_plus(Interpreter& interp, const DecimalNumber& a, DecimalNumber& result, const ParseNode* node);
void num_negate(Interpreter& interp, const DecimalNumber& a, DecimalNumber& result, const ParseNode* node);

// 1 when a > b, 0 when equal under the current DIGITS and FUZZ, -1 when a < b.
int num_compare(Interpreter& interp, const DecimalNumber& a, const DecimalNumber& b);
// Adds one in place (the DO loop step); returns the number.
DecimalNumber& num_increment(Interpreter& interp, DecimalNumber& number, const ParseNode* source);

// ---- Whole numbers ----

// True when the number is whole and |value| <= 2147483647; `out` gets it.
bool num_whole_value(const DecimalNumber& number, std::int32_t& out);
// True when all digits after the point are zero and, unless any_length, the
// integer part has at most DIGITS digits.
bool num_is_whole(Interpreter& interp, const DecimalNumber& number, bool any_length);
// Parses into scratch number 0 first (false when not a number); `parsed`
// receives that number when given.
bool num_is_whole(Interpreter& interp, std::string_view text, bool any_length,
                  DecimalNumber** parsed = nullptr);

// ---- Number formatting (FORMAT, TRUNC, ABS, SIGN) ----
// `number` is the parsed first argument (num_from_string_checked with the
// function's name); the whole-number arguments are already converted, -1
// meaning omitted. `strict` is the STRICT_ANSI option. The number may be
// changed. `arg_text` is the first argument as given (for error 40.38).

struct NumFormatArgs {
    std::int64_t before = -1;
    std::int64_t after = -1;
    std::int64_t expp = -1;
    std::int64_t expt = -1;
};
std::string num_format(Interpreter& interp, DecimalNumber& number, const NumFormatArgs& args,
                       bool strict, std::string_view arg_text);
std::string num_trunc(Interpreter& interp, DecimalNumber& number, std::int64_t decimals, bool strict);
std::string num_abs(Interpreter& interp, DecimalNumber& number, bool strict);
// -1, 0 or 1.
int num_signum(Interpreter& interp, DecimalNumber& number, bool strict);
