// The normal string comparison, whole-number arithmetic against the decimal
// arithmetic, and pattern search of PARSE.
#include "engine/expr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/templates.h"
#include "front/tree.h"
#include "math/decimal.h"

namespace {

// The static reference runs its initializer on the first call only, so every test here shares one
// interpreter and its NUMERIC settings. A test that changes those settings has to put them back.
Interpreter& I() {
    static Interpreter& interp = []() -> Interpreter& {
        Interpreter& i = interp_startup();
        clause_init(i);
        return i;
    }();
    return interp;
}

// The characters are copied into the string while `it` is still alive, so the result does not
// depend on the local buffer.
std::string text(const Value& v) {
    IntText it;
    return std::string(val_text(v, it));
}

// Random arithmetic runs under NUMERIC settings of its own, with error
// messages sent to a scratch file; both are given back however the test ends.
struct QuietNumeric {
    Interpreter& interp;
    std::FILE* saved_diagnostic;
    std::FILE* sink;
    NumericSettings* saved_numeric;
    NumericSettings settings;
    explicit QuietNumeric(Interpreter& i)
        : interp(i), saved_diagnostic(i.diagnostic), sink(std::tmpfile()), saved_numeric(i.numeric),
          settings(*i.numeric) {
        interp.diagnostic = sink;
        interp.numeric = &settings;
    }
    ~QuietNumeric() {
        interp.numeric = saved_numeric;
        interp.diagnostic = saved_diagnostic;
        std::fclose(sink);
    }
    QuietNumeric(const QuietNumeric&) = delete;
    QuietNumeric& operator=(const QuietNumeric&) = delete;
};

// The result must be exactly -1, 0 or 1, not just of the right sign. Bytes compare as unsigned:
// "\xff" is 255 and sorts above "a". White space inside the text counts: in "x  y" against "x y"
// the third characters are a blank and "y", which gives -1.
TEST(CompareNormal, WhiteSpaceAndRemainders) {
    struct Case { const char* a; const char* b; int want; } cases[] = {
        {"abc ", "  abc", 0}, {"a", "b", -1}, {"ab", "a", 1}, {"a", "ab", -1},
        {"", "   ", 0},       {"a\t", "a", 0}, {"a\x01", "a", 1}, {"\xff", "a", 1},
        {" x y ", "x y", 0},  {"x  y", "x y", -1},
        // without white space at either end
        {"abc", "abd", -1},   {"abd", "abc ", 1}, {"abc", "", 1},     {"", "x", -1},
        {"ab", "ab", 0},      {"ab~", "ab\x7f", -1}, {"a b", "a  b", 1}, {"x\tz", "x z", -1},
        {"zz", "z", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_normal(I(), c.a, c.b), c.want) << c.a << "|" << c.b;
}

// The whole-number fast path must give exactly what the decimal arithmetic
// gives, including where results stop fitting NUMERIC DIGITS.
TEST(Arithmetic, FastPathMatchesDecimal) {
    // The values sit around the nine-digit limit: 31622 squared is 999950884 and still fits, while
    // 99999 squared is 9999800001, with ten digits, and must be rounded.
    const long long values[] = {0, 1, -1, 7, -7, 12, 999, 31622, 99999, 999999999, -999999999, 123456789, 1000003};
    const int kinds[] = {NK_ADD, NK_SUB, NK_MUL, NK_DIV, NK_INTDIV, NK_REMAINDER};
    for (long long a : values)
        for (long long b : values)
            for (int k : kinds) {
                // Skipping zero divisors also protects the C++ division a / b further down.
                if (b == 0 && (k == NK_DIV || k == NK_INTDIV || k == NK_REMAINDER)) continue;
                Value fast = expr_arith(I(), k, Value::of_int(a), Value::of_int(b), nullptr, nullptr);
                std::string ta = std::to_string(a) + ".0", tb = std::to_string(b) + ".0";
                // the same operation through the decimal path (operands written with a fraction)
                DecimalNumber x, y, r;
                num_from_string(I(), std::to_string(a), x);
                num_from_string(I(), std::to_string(b), y);
                // For the three non-dividing kinds this ends up as kDivRemainder, which does no
                // harm because only the default branch reads it.
                NumDivMode mode = k == NK_DIV ? kDivQuotient : k == NK_INTDIV ? kDivInteger : kDivRemainder;
                bool integer_overflow = false;
                switch (k) {
                case NK_ADD: num_add(I(), x, y, r, nullptr, nullptr); break;
                case NK_SUB: num_subtract(I(), x, y, r, nullptr, nullptr); break;
                case NK_MUL: num_multiply(I(), x, y, r, nullptr, nullptr); break;
                default:
                    // % and // that would need exponential notation are errors either way
                    if (k != NK_DIV && (a / b >= 1000000000LL || a / b <= -1000000000LL)) integer_overflow = true;
                    if (!integer_overflow) num_divide(I(), x, y, r, mode, nullptr, nullptr);
                }
                if (integer_overflow) continue;
                // Comparing the text makes the layout part of the check: 999999999 + 1 must be
                // "1.00000000E+9" on both sides.
                EXPECT_EQ(text(fast), num_to_text(I(), r)) << a << " op" << k << " " << b;
            }
}

// The evaluator's own whole-number shortcut against the decimal arithmetic
// (operands written with an exponent, which the shortcut never takes), on
// random operands at random NUMERIC DIGITS: the same text or the same error.
TEST(Arithmetic, RandomOperandsAgreeWithTheDecimalPath) {
    Interpreter& interp = I();
    QuietNumeric scope(interp);
    NumericSettings& settings = scope.settings;
    std::mt19937_64 rng(20261222);
    auto operand = [&](int maxdig) {
        char buf[24];
        int len = 0, n = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxdig));
        bool nines = rng() % 16 == 0;  // rounding carries
        if (rng() % 3 == 0) buf[len++] = '-';
        for (int k = 0; k < n; ++k)
            buf[len++] = nines ? '9' : static_cast<char>(k == 0 ? '1' + rng() % 9 : '0' + rng() % 10);
        if (rng() % 32 == 0) len = 0, buf[len++] = '0';
        return std::string(buf, static_cast<std::size_t>(len));
    };
    auto run = [&](int kind, const std::string& a, const std::string& b, const char* suffix) {
        try {
            Value r = expr_arith(interp, kind, val_make(interp, a + suffix), val_make(interp, b + suffix), nullptr,
                                 nullptr);
            return text(r);
        } catch (const ProcessExit& e) {
            return "error " + std::to_string(e.code);
        }
    };
    const int kinds[] = {NK_ADD, NK_SUB, NK_MUL, NK_DIV, NK_INTDIV, NK_REMAINDER, NK_POWER};
    int compared = 0;
    for (int iter = 0; iter < 6000; ++iter) {
        settings.digits = 1 + static_cast<int>(rng() % 20);
        int kind = kinds[rng() % std::size(kinds)];
        std::string a = operand(iter % 2 ? 18 : settings.digits);
        std::string b = kind == NK_POWER ? std::to_string(rng() % 25) : operand(iter % 3 ? settings.digits : 18);
        num_set_fast_paths(I(), true);
        std::string fast = run(kind, a, b, "");
        num_set_fast_paths(I(), false);
        std::string slow = run(kind, a, b, "E0");
        num_set_fast_paths(I(), true);
        ASSERT_EQ(fast, slow) << a << " op" << kind << " " << b << " at DIGITS " << settings.digits;
        ++compared;
    }
    EXPECT_EQ(compared, 6000);
}

// Decimal fractions through the small-number path and through the digit
// strings (the fast paths switched off): the same text, or the same error,
// for + - * / % // and the numeric comparison, at random
// NUMERIC DIGITS, FUZZ and FORM, operands written with fractions, trailing
// zeros, exponents and more digits than DIGITS.
TEST(Arithmetic, DecimalFractionsAgreeWithTheDigitStrings) {
    Interpreter& interp = I();
    QuietNumeric scope(interp);
    NumericSettings& settings = scope.settings;
    std::mt19937_64 rng(20270102);
    auto operand = [&](int maxdig) {
        std::string s = rng() % 3 == 0 ? "-" : "";
        if (rng() % 24 == 0) return s + (rng() % 2 ? "0" : "0.00");
        const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxdig));
        const bool nines = rng() % 10 == 0;
        std::string d;
        for (int k = 0; k < n; ++k) d += nines ? '9' : static_cast<char>(k == 0 ? '1' + rng() % 9 : '0' + rng() % 10);
        if (rng() % 5 == 0) d.back() = '0';
        const int point = static_cast<int>(rng() % static_cast<unsigned>(n + 4)) - 2;
        if (point <= 0) s += "0." + std::string(static_cast<std::size_t>(-point), '0') + d;
        else if (point >= n) s += d;
        else s += d.substr(0, static_cast<std::size_t>(point)) + "." + d.substr(static_cast<std::size_t>(point));
        if (rng() % 8 == 0) {
            s += 'E';
            s += std::to_string(static_cast<int>(rng() % 41) - 20);
        }
        return s;
    };
    // a op b, and that result (as the value the operator gave) op2 c
    auto run = [&](int kind, const std::string& a, const std::string& b, int kind2, const std::string& c) {
        std::string out;
        try {
            Value x = val_make(interp, a), y = val_make(interp, b);
            if (kind == NK_LT) return std::to_string(expr_num_compare(interp, x, y));
            Value r = expr_arith(interp, kind, x, y, nullptr, nullptr);
            out = text(r);
            Value z = val_make(interp, c);
            if (kind2 == NK_LT) return out + " " + std::to_string(expr_num_compare(interp, r, z));
            Value r2 = expr_arith(interp, kind2, r, z, nullptr, nullptr);
            return out + " " + text(r2);
        } catch (const ProcessExit& e) {
            return out + " error " + std::to_string(e.code);
        }
    };
    const int kinds[] = {NK_ADD, NK_SUB, NK_MUL, NK_DIV, NK_INTDIV, NK_REMAINDER, NK_LT};
    for (int iter = 0; iter < 30000; ++iter) {
        settings.digits = 1 + static_cast<int>(rng() % 20);
        settings.fuzz = rng() % 4 == 0 ? static_cast<int>(rng() % static_cast<unsigned>(settings.digits)) : 0;
        settings.form = rng() % 4 == 0 ? kFormEngineering : kFormScientific;
        const int kind = kinds[rng() % std::size(kinds)];
        const int over = iter % 7 == 0 ? 3 : 0;  // operands longer than DIGITS now and then
        const std::string a = operand(settings.digits + over), b = operand(iter % 3 ? settings.digits : 6);
        // (the second operator may be one the small numbers leave to the digit
        // strings: the first result's number is read as they read its text)
        const int kinds2[] = {NK_ADD, NK_SUB, NK_MUL, NK_DIV, NK_LT, NK_INTDIV, NK_REMAINDER, NK_POWER};
        const int kind2 = kinds2[rng() % std::size(kinds2)];
        const std::string c = kind2 == NK_POWER ? std::to_string(rng() % 7) : operand(iter % 2 ? settings.digits : 3);
        num_set_fast_paths(I(), true);
        const std::string fast = run(kind, a, b, kind2, c);
        num_set_fast_paths(I(), false);
        const std::string slow = run(kind, a, b, kind2, c);
        num_set_fast_paths(I(), true);
        ASSERT_EQ(fast, slow) << "(" << a << " op" << kind << " " << b << ") op" << kind2 << " " << c
                              << " at DIGITS " << settings.digits << " FUZZ " << settings.fuzz;
    }
}

// 2 to the power 40 is 1099511627776; rounded to nine digits it becomes 1.09951163E+12.
TEST(Arithmetic, PowerAndDigits) {
    EXPECT_EQ(text(expr_arith(I(), NK_POWER, Value::of_int(2), Value::of_int(10), nullptr, nullptr)), "1024");
    EXPECT_EQ(text(expr_arith(I(), NK_POWER, Value::of_int(2), Value::of_int(40), nullptr, nullptr)),
              "1.09951163E+12");
    EXPECT_EQ(text(expr_arith(I(), NK_POWER, Value::of_int(2), Value::of_int(-1), nullptr, nullptr)), "0.5");
    EXPECT_EQ(text(expr_arith(I(), NK_ADD, Value::of_int(999999999), Value::of_int(1), nullptr, nullptr)),
              "1.00000000E+9");
    EXPECT_EQ(text(expr_arith(I(), NK_ADD, val_make(I(), " 1.5 "), Value::of_int(1), nullptr, nullptr)), "2.5");
}

// Offsets count from 0 and -1 means not found. A negative start acts as 0, and an empty pattern is
// not found. From offset 5 only "c" is left of "abcabc", too short for "bc".
TEST(FindPattern, CaseAndBounds) {
    struct Case { const char* src; long long from; const char* pat; bool caseless; long long want; } cases[] = {
        {"abcabc", 0, "bc", false, 1}, {"abcabc", 2, "bc", false, 4}, {"abcabc", 5, "bc", false, -1},
        {"abc", 0, "", false, -1},     {"ab", 0, "abc", false, -1},   {"KeY=1", 0, "key=", true, 0},
        {"KeY=1", 0, "key=", false, -1}, {"xAx", 0, "a", true, 1},    {"abc", -5, "a", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_pattern(c.src, c.from, c.pat, c.caseless), c.want) << c.src << " " << c.pat;
}

}  // namespace
