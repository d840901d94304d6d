// Small decimal numbers: a binary coefficient of at most 36 digits with a
// decimal exponent, and the operators + - * / % // and the comparison on them
// giving exactly the digits, exponent and sign that the digit-string
// algorithms of math/decimal give. An operation that would need those
// algorithms' truncation of long operands (or more than 128 bits) declines,
// and the caller uses the digit-string form instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct DecimalNumber;
struct Interpreter;

using SdecCoef = unsigned __int128;

// Most significant digits a small number holds.
constexpr int kSdecMaxDigits = 36;
// Largest |exponent| a number read from text may have to be held small.
constexpr std::int32_t kSdecMaxExponent = 100000000;

// The value (-1)^neg x coef x 10^exp. The coefficient's digits are the
// number's significant digits as written, trailing zeros included (1.50 is
// 150 x 10^-2). Zero is always coef 0, exp 0, not negative (SmallDec{}). A
// record declared without an initialiser holds nothing defined (the
// evaluator keeps them in its hot paths, where clearing would cost).
struct SmallDec {
    SdecCoef coef;
    std::int32_t exp;
    bool neg;
};

// Powers of ten 10^0 .. 10^38.
struct SdecPow10 {
    SdecCoef p[39];
    constexpr SdecPow10() : p() {
        SdecCoef v = 1;
        for (int i = 0; i < 39; ++i) {
            p[i] = v;
            v *= 10;
        }
    }
};
inline constexpr SdecPow10 kSdecPow10;

// Number of decimal digits of v (1 for zero).
inline int sdec_digits(SdecCoef v) {
    const std::uint64_t hi = static_cast<std::uint64_t>(v >> 64);
    if (hi == 0) [[likely]] {
        const std::uint64_t x = static_cast<std::uint64_t>(v);
        const int t = (64 - __builtin_clzll(x | 1)) * 1233 >> 12;
        return t + (x >= static_cast<std::uint64_t>(kSdecPow10.p[t]) ? 1 : 0) + (x == 0 ? 1 : 0);
    }
    const int t = (128 - __builtin_clzll(hi)) * 1233 >> 12;
    return t + (v >= kSdecPow10.p[t] ? 1 : 0);
}

// Reads a numeric string (blanks around it and after its sign, an optional
// period and exponent) whose significant digits number at most
// kSdecMaxDigits and whose exponent is within kSdecMaxExponent; false for
// any other text, numeric or not.
bool sdec_parse(std::string_view text, SmallDec& out);

// The operators at NUMERIC DIGITS `digits` (1..kSdecMaxDigits) on operands
// of at most `digits` digits, each as the expression evaluator finishes a
// result (rounded half up to the digits; after / without trailing zeros
// after the point). False, leaving `r` undefined, when the digit-string
// algorithm must compute it (the result would not be the same otherwise).
// A zero divisor is the caller's to report.
bool sdec_add_general(const SmallDec& a, const SmallDec& b, bool subtract, int digits, SmallDec& r);
bool sdec_mul_general(const SmallDec& a, const SmallDec& b, int digits, SmallDec& r);
bool sdec_div(const SmallDec& a, const SmallDec& b, int digits, SmallDec& r);
// % (remainder false) and // (true): false also when the quotient needs
// more than `digits` digits (the digit strings then raise 26.11 or 26.12).
bool sdec_intdiv(const SmallDec& a, const SmallDec& b, bool remainder, int digits, SmallDec& r);

// The usual sums and products at once: 64-bit coefficients, nothing to
// round.
inline bool sdec_add(const SmallDec& a, const SmallDec& b, bool subtract, int digits, SmallDec& r) {
    if (digits <= 17 && ((a.coef | b.coef) >> 63) == 0 && a.coef != 0 && b.coef != 0) {
        std::uint64_t x = static_cast<std::uint64_t>(a.coef), y = static_cast<std::uint64_t>(b.coef);
        std::int32_t lo = a.exp;
        bool fits = true;
        if (a.exp > b.exp) {
            const std::int64_t d = std::int64_t(a.exp) - b.exp;
            fits = d <= 18 && !__builtin_mul_overflow(x, static_cast<std::uint64_t>(kSdecPow10.p[d]), &x);
            lo = b.exp;
        } else if (b.exp > a.exp) {
            const std::int64_t d = std::int64_t(b.exp) - a.exp;
            fits = d <= 18 && !__builtin_mul_overflow(y, static_cast<std::uint64_t>(kSdecPow10.p[d]), &y);
        }
        // (both within digits + 1 positions of the first digit: nothing is cut off)
        const std::uint64_t cap = static_cast<std::uint64_t>(kSdecPow10.p[digits + 1]);
        if (fits && x < cap && y < cap) {
            const bool bneg = b.neg != subtract;
            std::uint64_t sum;
            bool neg;
            if (a.neg == bneg) {
                sum = x + y;
                neg = a.neg;
            } else if (x >= y) {
                sum = x - y;
                neg = a.neg;
            } else {
                sum = y - x;
                neg = bneg;
            }
            if (sum == 0) {
                r = SmallDec{};
                return true;
            }
            if (sum < static_cast<std::uint64_t>(kSdecPow10.p[digits])) {
                r.coef = sum;
                r.exp = lo;
                r.neg = neg;
                return true;
            }
        }
    }
    return sdec_add_general(a, b, subtract, digits, r);
}
inline bool sdec_mul(const SmallDec& a, const SmallDec& b, int digits, SmallDec& r) {
    if (digits <= 18 && ((a.coef | b.coef) >> 32) == 0 && a.coef != 0 && b.coef != 0) {
        const std::uint64_t p = static_cast<std::uint64_t>(a.coef) * static_cast<std::uint64_t>(b.coef);
        if (p < static_cast<std::uint64_t>(kSdecPow10.p[digits])) {
            r.coef = p;
            r.exp = a.exp + b.exp;
            r.neg = a.neg != b.neg;
            return true;
        }
    }
    return sdec_mul_general(a, b, digits, r);
}

// Exact comparison of the values: -1, 0 or 1.
int sdec_compare_general(const SmallDec& a, const SmallDec& b);
inline int sdec_compare(const SmallDec& a, const SmallDec& b) {
    if (a.neg == b.neg && a.coef != 0 && b.coef != 0 && ((a.coef | b.coef) >> 64) == 0) [[likely]] {
        // the coefficients brought to the same exponent; one that leaves
        // 64 bits is the larger
        const int sign = a.neg ? -1 : 1;
        std::uint64_t x = static_cast<std::uint64_t>(a.coef), y = static_cast<std::uint64_t>(b.coef);
        const std::int64_t d = std::int64_t(a.exp) - b.exp;
        if (d > 0) {
            if (d > 19 || __builtin_mul_overflow(x, static_cast<std::uint64_t>(kSdecPow10.p[d]), &x)) return sign;
        } else if (d < 0) {
            if (d < -19 || __builtin_mul_overflow(y, static_cast<std::uint64_t>(kSdecPow10.p[-d]), &y)) return -sign;
        }
        return x == y ? 0 : x > y ? sign : -sign;
    }
    return sdec_compare_general(a, b);
}

// Whether the number is shown without an exponent at precision `digits`.
inline bool sdec_is_plain(const SmallDec& x, int digits) {
    const int e = sdec_digits(x.coef) + x.exp - 1;
    return x.coef == 0 || (e >= -6 && e < digits);
}
// A number sdec_is_plain accepts as its plain text reads back: the zeros
// that text writes after the digits of a whole number are digits of it.
inline SmallDec sdec_as_shown(const SmallDec& x) {
    if (x.exp <= 0) return x;
    SmallDec r = x;
    r.coef *= kSdecPow10.p[x.exp];
    r.exp = 0;
    return r;
}
// Room sdec_write_plain needs.
constexpr std::size_t kSdecTextMax = 96;
// Writes a number sdec_is_plain accepts in plain notation (as REXX shows
// it); returns the length.
std::size_t sdec_write_plain(const SmallDec& x, char* out);

// The number as a digit-string number with the given precision.
void sdec_to_number(Interpreter& interp, const SmallDec& x, DecimalNumber& out, int precision);
