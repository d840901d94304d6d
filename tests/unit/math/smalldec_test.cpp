// Small decimal numbers against the digit-string algorithms: reading texts,
// and + - * / % // and the comparison on random operands at NUMERIC DIGITS 1..36
// giving the same digits, exponent, sign and text wherever the small form
// takes the operation.
#include "math/smalldec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/interp_state.h"
#include "math/decimal.h"

namespace {

Interpreter& interp() { return interp_startup(); }

// The thrown type carries no data. It only lets the operator test see that a num_ routine reached
// the error hook, since the throw leaves that routine for the catch around the switch.
struct Raised {};
void raising_hook(Interpreter&, int, int, ErrorInserts) { throw Raised{}; }

// Scoped change of the interpreter's numeric settings. It copies the current settings, overrides
// digits and fuzz in the copy, and points the interpreter at that member, so the object has to
// outlive every call that relies on it. The destructor puts the saved pointer back, which makes
// nested guards unwind in reverse order.
struct Digits {
    NumericSettings settings;
    NumericSettings* saved;
    explicit Digits(int d, int fuzz = 0) : saved(interp().numeric) {
        settings = *saved;
        settings.digits = d;
        settings.fuzz = fuzz;
        interp().numeric = &settings;
    }
    ~Digits() { interp().numeric = saved; }
};

// The digit-string number as "sign digits exponent".
std::string shape(const DecimalNumber& x) {
    return std::string(x.negative ? "-" : "+") + std::string(x.digit_view()) + " " + std::to_string(x.exponent);
}

// Converts to a DecimalNumber first, so both forms are compared through one formatter and a
// mismatch means a different sign, digits or exponent.
std::string shape(const SmallDec& x, int precision) {
    DecimalNumber n;
    sdec_to_number(interp(), x, n, precision);
    return shape(n);
}

TEST(SmallDec, ReadsWhatTheDigitStringReaderReads) {
    Digits d(9);
    struct Case {
        const char* text;
        bool small;
    };
    // A false flag covers both texts that are not numbers and numbers the small form cannot hold.
    // The digit-string reader's verdict is therefore required only when the small form accepts the
    // text.
    const Case cases[] = {
        {"1.50", true},     {"  -0.0175 ", true}, {"+ 12.", true},      {".5", true},
        {"1E3", true},      {"1.5e-7", true},     {"0.000", true},      {"-0", true},
        {"007.10", true},   {"123456789012345678901234567890123456", true},
        {"1234567890123456789012345678901234567", false},  // too many digits for the small form
        {"1E123456789", false},                             // exponent beyond the small form
        {".", false},       {"", false},          {"1..2", false},      {"1E", false},
        {"1E+", false},     {"- ", false},        {"1 2", false},       {"abc", false},
        {"1.5x", false},    {"E5", false},        {"0x10", false},
    };
    for (const Case& c : cases) {
        SmallDec s;
        const bool got = sdec_parse(c.text, s);
        EXPECT_EQ(got, c.small) << c.text;
        DecimalNumber n;
        const bool number = num_from_string(interp(), c.text, n) == kNumOk;
        if (got) {
            ASSERT_TRUE(number) << c.text;
            // The shapes are compared as text, so two spellings of one value would differ unless
            // the digit string is normalised first.
            num_normalise(n);
            EXPECT_EQ(shape(s, 9), shape(n)) << c.text;
        }
    }
}

// Random operands with fractions, trailing zeros, leading zeros after the
// point, exponents and runs of nines (carries when rounding).
std::string random_operand(std::mt19937_64& rng, int maxdig) {
    std::string s;
    if (rng() % 3 == 0) s += '-';
    if (rng() % 24 == 0) return s + "0";
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxdig));
    const bool nines = rng() % 10 == 0;
    std::string digits;
    for (int k = 0; k < n; ++k)
        digits += nines ? '9' : static_cast<char>(k == 0 ? '1' + rng() % 9 : '0' + rng() % 10);
    // With a single digit this turns the operand into a zero, so zeros also arise here and not
    // only from the early return above.
    if (rng() % 5 == 0) digits.back() = '0';
    // The point falls between -2 and n + 1. For the digits 123, -2 gives 0.00123, 1 gives 1.23,
    // and 3 or 4 gives the plain integer 123.
    const int point = static_cast<int>(rng() % static_cast<unsigned>(n + 4)) - 2;
    if (point <= 0) s += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point >= n) s += digits;
    else s += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    if (rng() % 8 == 0) {
        s += 'E';
        s += std::to_string(static_cast<int>(rng() % 31) - 15);
    }
    return s;
}

TEST(SmallDec, OperatorsMatchTheDigitStringAlgorithms) {
    std::mt19937_64 rng(20270102);
    num_set_error_hook(interp(), raising_hook);
    int taken = 0, declined = 0;
    for (int iter = 0; iter < 60000; ++iter) {
        const int d = iter % 10 == 0 ? 1 + static_cast<int>(rng() % kSdecMaxDigits) : 1 + static_cast<int>(rng() % 20);
        Digits digits(d);
        const int op = static_cast<int>(rng() % 6);
        // Every third iteration limits b to about half the digits, for example 5 when d is 9, so
        // operands of unequal length are covered too.
        const std::string a = random_operand(rng, d), b = random_operand(rng, iter % 3 ? d : (d + 1) / 2);
        SmallDec x, y, r;
        ASSERT_TRUE(sdec_parse(a, x)) << a;
        ASSERT_TRUE(sdec_parse(b, y)) << b;
        if (sdec_digits(x.coef) > d || sdec_digits(y.coef) > d) continue;  // (the caller's rule)
        bool ok;
        switch (op) {
        case 0: ok = sdec_add(x, y, false, d, r); break;
        case 1: ok = sdec_add(x, y, true, d, r); break;
        case 2: ok = sdec_mul(x, y, d, r); break;
        // A zero divisor leaves ok false without calling the division, so the case counts as
        // declined and r is never read.
        case 3: ok = y.coef != 0 && sdec_div(x, y, d, r); break;
        default: ok = y.coef != 0 && sdec_intdiv(x, y, op == 5, d, r); break;
        }
        // The reference results must come from the digit-string algorithms, so the fast paths are
        // off while they are computed. They are turned on again after the catch, which a raised
        // error also reaches.
        num_set_fast_paths(interp(), false);
        DecimalNumber p, q, g;
        ASSERT_EQ(num_from_string(interp(), a, p), kNumOk);
        ASSERT_EQ(num_from_string(interp(), b, q), kNumOk);
        bool raised = false;  // (26.11 and 26.12 of % and //, which the small form declines)
        try {
            switch (op) {
            case 0: num_add(interp(), p, q, g, nullptr, nullptr); break;
            case 1: num_subtract(interp(), p, q, g, nullptr, nullptr); break;
            case 2: num_multiply(interp(), p, q, g, nullptr, nullptr); break;
            case 3: if (!q.is_zero()) num_divide(interp(), p, q, g, kDivQuotient, nullptr, nullptr); break;
            default:
                if (!q.is_zero()) num_divide(interp(), p, q, g, op == 4 ? kDivInteger : kDivRemainder, nullptr, nullptr);
                break;
            }
        } catch (const Raised&) {
            raised = true;
        }
        num_set_fast_paths(interp(), true);
        if (!ok) {
            ++declined;
            continue;
        }
        ASSERT_FALSE(raised) << "an error where the small form gave a result: " << a << " op" << op << " " << b;
        const char* ops = "+-*/%R";
        ASSERT_EQ(shape(r, d), shape(g)) << a << " " << ops[op] << " " << b << " at DIGITS " << d;
        if (sdec_is_plain(r, d)) {
            char buf[kSdecTextMax];
            // The length comes from the return value of sdec_write_plain, so the buffer needs no
            // terminator.
            ASSERT_EQ(std::string(buf, sdec_write_plain(r, buf)), num_to_text(interp(), g))
                << a << " " << ops[op] << " " << b << " at DIGITS " << d;
        }
        ++taken;
    }
    // the small form takes the usual cases; the rest are the long-division
    // and cut-off cases the digit strings keep
    num_set_error_hook(interp(), nullptr);
    // More than four fifths of the counted operations must be taken: 40000 taken against 10000
    // declined would still fail.
    EXPECT_GT(taken, 4 * declined) << taken << " " << declined;
}

TEST(SmallDec, ComparisonIsExact) {
    std::mt19937_64 rng(7);
    Digits digits(36);
    for (int iter = 0; iter < 20000; ++iter) {
        // The suffix added to a below lands after any exponent, so 1.5E3 can become 1.5E30.
        // Without one, 1.5 becomes the equal 1.50 or the slightly larger 1.51, while the integer
        // 12 becomes 120 or 121.
        const std::string a = random_operand(rng, 18);
        // near values: the same digits shifted, padded or changed in the last place
        std::string b = rng() % 2 ? a + (rng() % 2 ? "0" : "1") : random_operand(rng, 18);
        if (rng() % 4 == 0) b = a;
        SmallDec x, y;
        if (!sdec_parse(a, x) || !sdec_parse(b, y)) continue;
        DecimalNumber p, q;
        num_from_string(interp(), a, p);
        num_from_string(interp(), b, q);
        // The returned values themselves must agree, not just whether the operands are equal.
        ASSERT_EQ(sdec_compare(x, y), num_compare(interp(), p, q)) << a << " vs " << b;
    }
}

}  // namespace
