// Decimal arithmetic: grammar, rounding, operators, comparison, errors,
// LOSTDIGITS, formatting, and the fast paths checked against the digit
// algorithms.
#include "math/decimal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/interp_state.h"

namespace {

// Carries an interpreter error out of the arithmetic as a C++ exception: main number, subnumber
// and the inserts as text. The helpers below catch it and turn it into text such as "E42.3", so a
// table can expect an error in the same column as a result; tests that care about the inserts
// catch it themselves.
struct MathError {
    int n, s;
    std::vector<std::string> inserts;
};

// Numeric inserts become decimal text, so a test can compare the whole list as strings. Because
// the hook throws, the failing operation does not return normally, and its result must not be
// read.
void throwing_hook(Interpreter&, int n, int s, ErrorInserts inserts) {
    MathError e{n, s, {}};
    for (const ErrorInsert& i : inserts)
        e.inserts.push_back(i.kind == ErrorInsert::kNumber ? std::to_string(i.number) : std::string(i.text));
    throw e;
}

std::vector<std::string> g_lost;  // descriptions seen by the LOSTDIGITS hook
// A node takes precedence over the text: when one is given, the fixed word "node" is recorded and
// the text is ignored. The arithmetic helpers pass null nodes, so their tests see the operand's
// text.
void lost_hook(Interpreter&, const ParseNode* node, std::string_view text) {
    g_lost.push_back(node ? "node" : std::string(text));
}

// The interpreter is shared by the tests, while the numeric settings belong to the fixture object,
// which is new for each test. SetUp therefore has to point the interpreter at the new settings;
// after that a call of digits() takes effect at once, with no further step.
class Math : public ::testing::Test {
protected:
    static Interpreter& interp() {
        return interp_startup();  // lives for the whole test run
    }
    void SetUp() override {
        Interpreter& i = interp();
        i.numeric = &settings;
        num_set_error_hook(i, throwing_hook);
        num_set_lostdigits_hook(i, lost_hook);
        g_lost.clear();
        num_set_fast_paths(interp(), true);
    }
    // The switches live in the shared interpreter and would carry over into the next test.
    // Resetting them here also covers a test that a failed ASSERT ends early, before its own
    // restoring lines run.
    void TearDown() override {
        num_set_fast_paths(interp(), true);
        num_set_newton_threshold(interp(), 0);
        num_set_ntt_threshold(interp(), 0);
    }

    // Sets the three values together, so a call that names just the digits also puts FUZZ back to
    // 0 and the form back to scientific. A test that needs engineering layout must pass the form
    // on each call.
    void digits(int d, int fuzz = 0, NumericForm form = kFormScientific) {
        settings.digits = d;
        settings.fuzz = fuzz;
        settings.form = form;
    }

    // Parses; "E<n>.<s>" on error.
    static std::string parse_to(std::string_view text, DecimalNumber& x) {
        try {
            // With no function name the errors are the general ones, such as 41.0 for text that is
            // not a number. With a name and an argument number the same call reports 40.x errors
            // instead, which ParseStatusAndFunctionErrors checks.
            num_from_string_checked(interp(), nullptr, 0, text, x);
        } catch (const MathError& e) {
            return "E" + std::to_string(e.n) + "." + std::to_string(e.s);
        }
        return "";
    }

    // a op b as the expression evaluator computes it; errors as "E<n>.<s>".
    std::string calc(std::string_view a, const std::string& op, std::string_view b) {
        DecimalNumber x, y, r;
        std::string err = parse_to(a, x);
        // The second operand is parsed only when the first was good, so if both are bad the error
        // of the first is the one returned.
        if (err.empty()) err = parse_to(b, y);
        if (!err.empty()) return err;
        Interpreter& i = interp();
        try {
            // The two null arguments mean that no parse nodes describe the operands, so a
            // LOSTDIGITS report from here carries the operand's text. The LostDigits test depends
            // on that.
            if (op == "+") num_add(i, x, y, r, nullptr, nullptr);
            else if (op == "-") num_subtract(i, x, y, r, nullptr, nullptr);
            else if (op == "*") num_multiply(i, x, y, r, nullptr, nullptr);
            else if (op == "/") num_divide(i, x, y, r, kDivQuotient, nullptr, nullptr);
            else if (op == "%") num_divide(i, x, y, r, kDivInteger, nullptr, nullptr);
            else if (op == "//") num_divide(i, x, y, r, kDivRemainder, nullptr, nullptr);
            else if (op == "**") num_power(i, x, y, r, nullptr, nullptr);
            else if (op == "cmp") return std::to_string(num_compare(i, x, y));
            return num_to_text(i, r);
        } catch (const MathError& e) {
            return "E" + std::to_string(e.n) + "." + std::to_string(e.s);
        }
    }

    // Parses and lays out a number with no operation between. At DIGITS 9 the text "12345678901"
    // still comes out as 1.23456789E+10, because the layout itself rounds to DIGITS.
    std::string text(std::string_view s) {
        DecimalNumber x;
        std::string err = parse_to(s, x);
        if (!err.empty()) return err;
        try {
            return num_to_text(interp(), x);
        } catch (const MathError& e) {
            return "E" + std::to_string(e.n) + "." + std::to_string(e.s);
        }
    }

    NumericSettings settings;
};

struct Case {
    int digits;
    const char* a;
    const char* op;
    const char* b;
    const char* want;
};

// Blanks may surround the number and follow the sign, but "1 E5" and "1e 5" fail. Trailing zeros
// survive ("1.50"), while zeros of whatever shape become "0". The exponent is limited to
// 999999999, counted from the first digit: "10E999999999" equals 1E1000000000 and is rejected,
// whereas the leading zero in "1E0999999999" does no harm. Too small a number, as in
// "0.1E-999999999", gives 42.0 instead of 41.0.
TEST_F(Math, NumericStringGrammar) {
    struct G { const char* in; const char* want; };
    const G cases[] = {
        {" - 1.50E+2 ", "-150"}, {"1.50", "1.50"}, {"1.", "1"}, {".5", "0.5"}, {"5.", "5"},
        {" \t+7\n", "7"}, {"- 3", "-3"}, {"1.e5", "100000"}, {"1E2", "100"}, {"1e-2", "0.01"},
        {"0.", "0"}, {".0", "0"}, {"-0", "0"}, {"0E99", "0"}, {"0.000", "0"}, {"+0.0e-5", "0"},
        {"007", "7"}, {"0.05", "0.05"}, {"-.5", "-0.5"}, {"12345678901", "1.23456789E+10"},
        {"", "E41.0"}, {" ", "E41.0"}, {"+", "E41.0"}, {"-", "E41.0"}, {"+ ", "E41.0"}, {".", "E41.0"},
        {"1E", "E41.0"}, {"1E+", "E41.0"}, {"1e 5", "E41.0"}, {"1 2", "E41.0"}, {"E5", "E41.0"},
        {"1..2", "E41.0"}, {"1.2.", "E41.0"}, {"+.", "E41.0"}, {"1E5 x", "E41.0"}, {"--1", "E41.0"},
        {"1E+-5", "E41.0"}, {"0x10", "E41.0"}, {"1 E5", "E41.0"}, {"1E5.0", "E41.0"},
        {"1E999999999", "1E+999999999"}, {"1E-999999999", "1E-999999999"},
        {"1E1000000000", "E41.0"}, {"10E999999999", "E41.0"}, {"0.1E-999999999", "E42.0"},
        {"1E0999999999", "1E+999999999"},
    };
    digits(9);
    for (const G& c : cases) EXPECT_EQ(text(c.in), c.want) << "input '" << c.in << "'";
}

// The plain parser reports a status and the checked one raises an error, so both routes are tried
// with the same kinds of bad text.
TEST_F(Math, ParseStatusAndFunctionErrors) {
    DecimalNumber x;
    Interpreter& i = interp();
    EXPECT_EQ(num_from_string(i, "1E1000000000", x), kNumBadExponent);
    EXPECT_EQ(num_from_string(i, "1E123456789012", x), kNumBadExponent);
    EXPECT_EQ(num_from_string(i, "abc", x), kNumNotNumber);
    EXPECT_EQ(num_from_string(i, "12.5e3", x), kNumOk);
    // The digits are read as a fraction with the point in front of them, and the exponent moves
    // the point: 12.5e3 is 0.125 times 10 to the 5th, hence digits "125" and exponent 5. Tests
    // that read the exponent directly rely on this convention.
    EXPECT_EQ(std::string(x.digit_view()), "125");
    EXPECT_EQ(x.exponent, 5);
    try {
        num_from_string_checked(i, "FORMAT", 1, "abc", x);
        // Reached only if the call above did not throw, so a missing error fails the test instead
        // of passing unnoticed.
        FAIL();
    } catch (const MathError& e) {
        EXPECT_EQ(e.n, 40);
        EXPECT_EQ(e.s, 11);
        EXPECT_EQ(e.inserts, (std::vector<std::string>{"FORMAT", "1", "abc"}));
    }
    try {
        num_from_string_checked(i, "TRUNC", 1, "1E1000000000", x);
        FAIL();
    } catch (const MathError& e) {
        EXPECT_EQ(e.n, 40);
        EXPECT_EQ(e.s, 9);
        // A bad exponent has its own subnumber and one insert more than the plain "not a number"
        // error above.
        EXPECT_EQ(e.inserts, (std::vector<std::string>{"TRUNC", "1", "9", "1E1000000000"}));
    }
    // Text that is not a number yields an empty pointer here rather than an error.
    EXPECT_FALSE(num_try_new(i, "1x"));
    NumPtr n = num_try_new(i, "42");
    ASSERT_TRUE(n);
    EXPECT_EQ(num_to_text(i, *n), "42");
    EXPECT_TRUE(num_is_number(i, " 1e3 "));
    EXPECT_FALSE(num_is_number(i, "1e3e"));
}

// Addition rounds even when one side is zero: 99.96 + 0 at DIGITS 3 is 100. A term too small to
// matter still fills the result out to DIGITS, so 1E+20 + 1 is 1.00000000E+20. Multiplication
// keeps trailing zeros (-2 * 0.5 is -1.0) and division drops them (2.50 / 1 is 2.5).
TEST_F(Math, Operators) {
    // The remainder takes the sign of the dividend: -7 // 2 is -1 and 7 // -2 is 1. An integer
    // quotient must fit into DIGITS, so 1E+10 % 3, with its ten digits 3333333333, raises 26.11,
    // and the remainder raises 26.12. A power needs a whole exponent: 1.0 will do, 0.5 gives 26.0,
    // and so does 2147483648. The exponent 1000000000 is accepted as such, but 10 to that power is
    // too large and ends in 42.0.
    const Case cases[] = {
        // addition and subtraction
        {9, "1.50", "+", "0", "1.50"}, {9, "1.50", "+", "1", "2.50"}, {9, "0", "-", "0", "0"},
        {9, "1.50", "-", "1.50", "0"}, {9, "999999999", "+", "1", "1.00000000E+9"},
        {3, "1234", "+", "0.4", "1.23E+3"}, {9, "123456789", "+", "0", "123456789"},
        {9, "1234567890", "+", "0", "1.23456789E+9"}, {9, "0.000001", "+", "0", "0.000001"},
        {9, "0.0000001", "+", "0", "1E-7"}, {9, "-5", "+", "3", "-2"}, {9, "3", "-", "5", "-2"},
        {9, "-3", "-", "-5", "2"}, {9, "0.1", "+", "0.02", "0.12"}, {9, "1", "-", "0.001", "0.999"},
        {3, "1000", "-", "999", "1"}, {3, "999", "+", "1", "1.00E+3"}, {3, "99.96", "+", "0", "100"},
        {9, "1E+20", "+", "1", "1.00000000E+20"}, {9, "1E-20", "+", "1", "1.00000000"},
        {9, "1", "+", "1E-20", "1.00000000"}, {9, "12345678.9", "+", "0.05", "12345679.0"},
        {5, "9.9999", "+", "0.00005", "10.000"}, {9, "-0.5", "+", "0.5", "0"},
        {9, "1E999999999", "*", "10", "E42.0"}, {9, "1E999999999", "+", "1E999999999", "2E+999999999"},
        {9, "9E999999999", "+", "1E999999999", "E42.0"},
        // multiplication
        {9, "3", "*", "4", "12"}, {9, "1.5", "*", "1.5", "2.25"}, {9, "-2", "*", "0.5", "-1.0"},
        {9, "0", "*", "-5", "0"}, {9, "123456789", "*", "10", "1.23456789E+9"},
        {9, "12345", "*", "12345", "152399025"}, {9, "123456", "*", "123456", "1.52413839E+10"},
        {9, "1.10", "*", "1.10", "1.2100"}, {5, "1.2E+7", "*", "1", "1.2E+7"},
        {9, "0.001", "*", "0.001", "0.000001"}, {9, "0.001", "*", "0.0001", "1E-7"},
        // division
        {9, "1", "/", "3", "0.333333333"}, {9, "2", "/", "3", "0.666666667"}, {9, "1", "/", "8", "0.125"},
        {9, "10", "/", "4", "2.5"}, {9, "1", "/", "0.001", "1000"}, {9, "10", "/", "0.01", "1000"},
        {9, "2.50", "/", "1", "2.5"}, {9, "-1", "/", "3", "-0.333333333"}, {9, "6", "/", "-2", "-3"},
        {9, "1E+10", "/", "1", "1E+10"}, {9, "10000000000", "/", "1", "1.00000000E+10"},
        {9, "1E+10", "/", "2", "5E+9"}, {9, "1.20E+12", "/", "1", "1.20E+12"}, {2, "-2E3", "//", "900E3", "-2.0E+3"}, {9, "1", "/", "7E+10", "1.42857143E-11"},
        {9, "0", "/", "5", "0"}, {9, "5", "/", "0", "E42.3"}, {9, "123456789", "/", "1", "123456789"},
        {9, "1000", "/", "8", "125"}, {9, "100", "/", "3", "33.3333333"},
        // integer division and remainder
        {9, "7", "%", "2", "3"}, {9, "7", "//", "2", "1"}, {9, "-7", "%", "2", "-3"},
        {9, "-7", "//", "2", "-1"}, {9, "7", "//", "-2", "1"}, {9, "-7", "//", "-2", "-1"},
        {9, "7", "%", "-2", "-3"}, {9, "7.5", "//", "2", "1.5"}, {9, "7.5", "%", "2", "3"},
        {9, "1", "%", "3", "0"}, {9, "1", "//", "3", "1"}, {9, "0.5", "//", "0.3", "0.2"},
        {9, "1E+10", "%", "3", "E26.11"}, {9, "1E+10", "//", "3", "E26.12"},
        {9, "999999999", "%", "1", "999999999"}, {9, "1E+9", "%", "1", "E26.11"},
        {9, "100", "%", "0.1", "1000"}, {9, "12", "//", "0.5", "0"}, {9, "3.6", "//", "1.2", "0"},
        {9, "10", "//", "3.3", "0.1"}, {3, "2E5", "//", "1.5E5", "5.0E+4"},
        {9, "2000", "//", "1500", "500"}, {9, "5", "%", "0", "E42.3"}, {9, "5", "//", "0", "E42.3"},
        // power
        {9, "2", "**", "-1", "0.5"}, {9, "2", "**", "0.5", "E26.0"}, {9, "0", "**", "0", "1"},
        {9, "10", "**", "3", "1000"}, {9, "2", "**", "10", "1024"}, {9, "2", "**", "-2", "0.25"},
        {9, "-2", "**", "3", "-8"}, {9, "1.5", "**", "2", "2.25"}, {9, "1.0", "**", "2", "1"},
        {9, "2", "**", "100", "1.26765060E+30"}, {9, "1.1", "**", "10", "2.59374246"},
        {9, "3", "**", "-5", "0.00411522634"}, {9, "0", "**", "-1", "E42.3"},
        {9, "10", "**", "1000000000", "E42.0"}, {9, "2", "**", "2147483648", "E26.0"},
        {9, "2", "**", "1.0", "2"}, {9, "7", "**", "0", "1"}, {9, "0.1", "**", "3", "0.001"},
    };
    for (const Case& c : cases) {
        // The precision is part of each case and has to be set before calc parses and computes.
        digits(c.digits);
        EXPECT_EQ(calc(c.a, c.op, c.b), c.want) << c.a << " " << c.op << " " << c.b << " at " << c.digits;
    }
}

// The exponent is lowered to a multiple of three and the point moves right to match: 1.2E+7
// becomes 12E+6 and 1E-7 becomes 100E-9. The digits held in the number decide the zeros shown, so
// 12000000 at DIGITS 5 gives 12.000E+6 where 1.2E+7 gives 12E+6.
TEST_F(Math, EngineeringLayout) {
    digits(5, 0, kFormEngineering);
    EXPECT_EQ(calc("1.2E+7", "*", "1"), "12E+6");
    EXPECT_EQ(calc("12000000", "+", "0"), "12.000E+6");
    EXPECT_EQ(calc("1E+7", "*", "1"), "10E+6");
    EXPECT_EQ(calc("1E-7", "*", "1"), "100E-9");
    EXPECT_EQ(calc("1.2345E-8", "+", "0"), "12.345E-9");
    EXPECT_EQ(calc("123456", "+", "0"), "123.46E+3");
    digits(9, 0, kFormScientific);
    EXPECT_EQ(calc("1.2E+7", "*", "1E+5"), "1.2E+12");
}

// The rows mostly follow from rounding both sides to DIGITS minus FUZZ digits. With 9 and 1, that
// is to eight digits, 1.00000001 and 1.00000004 both become 1.0000000 and are equal, while
// 1.00000006 becomes 1.0000001 and is greater. The pair 10 and 9.999999999 is different: rounding
// would make them equal, yet 10 must count as greater, so numbers whose first digits stand in
// different places are not evened out.
TEST_F(Math, FuzzComparison) {
    struct C { int d, f; const char* a; const char* b; int want; };
    const C cases[] = {
        {9, 1, "1.00000001", "1.00000004", 0}, {9, 1, "1.00000001", "1.00000006", -1},
        {9, 1, "1.00000005", "1.00000001", 1}, {9, 1, "10", "9.999999999", 1},
        {9, 0, "1", "1.0", 0}, {9, 0, "2", "10", -1}, {9, 0, "-2", "-10", 1}, {9, 0, "-1", "1", -1},
        {9, 0, "0", "-0.5", 1}, {9, 0, "0", "0.000", 0}, {9, 0, "0", "1E-99", -1},
        {9, 0, "1.0000000001", "1.0000000004", 0}, {9, 0, "1.000000001", "1.000000006", -1},
        {9, 0, "123", "124", -1}, {9, 0, "-123", "-124", 1}, {3, 0, "1234", "1235", -1},
        {3, 0, "1231", "1234", 0}, {3, 0, "1236", "1239", 0}, {3, 0, "1234", "1250", -1},
    };
    for (const C& c : cases) {
        digits(c.d, c.f);
        EXPECT_EQ(calc(c.a, "cmp", c.b), std::to_string(c.want)) << c.a << " vs " << c.b;
    }
}

// The cases cover a carry that adds a digit (99), a step that loses one (-10), a crossing of zero
// (-0.5), and a result too long for DIGITS: 999999999 becomes 1.00000000E+9.
TEST_F(Math, IncrementInPlace) {
    struct C { int d; const char* in; const char* want; };
    const C cases[] = {
        {9, "99", "100"}, {9, "-10", "-9"}, {9, "-1", "0"}, {9, "0", "1"}, {9, "5", "6"},
        {9, "999999999", "1.00000000E+9"}, {9, "1.5", "2.5"}, {9, "-0.5", "0.5"}, {9, "1E3", "1001"},
        {9, "-100", "-99"},
    };
    for (const C& c : cases) {
        digits(c.d);
        DecimalNumber x;
        ASSERT_EQ(parse_to(c.in, x), "");
        num_increment(interp(), x, nullptr);
        EXPECT_EQ(num_to_text(interp(), x), c.want) << c.in;
    }
    // A negative counter keeps no leading zero, so it compares correctly.
    DecimalNumber i, limit;
    parse_to("-10", i);
    parse_to("-5", limit);
    int runs = 0;
    // The loop passes for -10, -9, -8, -7, -6 and -5, which makes six runs, and stops when the
    // counter reaches -4. A wrong comparison after the step from two digits to one would change
    // the count.
    for (; num_compare(interp(), i, limit) <= 0; num_increment(interp(), i, nullptr)) ++runs;
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(num_to_text(interp(), i), "-4");
}

// The accepted range is symmetrical, from -2147483647 to 2147483647, so -2147483648 is refused
// although it would fit into the 32-bit type. What counts is the value and not the spelling: 1.0,
// 0.0 and 1E3 are whole.
TEST_F(Math, WholeNumbers) {
    struct C { const char* in; bool ok; std::int32_t v; };
    const C cases[] = {
        {"12", true, 12}, {"-12", true, -12}, {"1.0", true, 1}, {"1E3", true, 1000},
        {"2147483647", true, 2147483647}, {"-2147483647", true, -2147483647},
        {"2147483648", false, 0}, {"-2147483648", false, 0}, {"1.5", false, 0}, {"0.0", true, 0},
        {"0.5", false, 0}, {"1E10", false, 0},
    };
    for (const C& c : cases) {
        DecimalNumber x;
        ASSERT_EQ(parse_to(c.in, x), "");
        std::int32_t v = 0;
        EXPECT_EQ(num_whole_value(x, v), c.ok) << c.in;
        // The output is compared only on success; after a refusal the test makes no demand on it.
        if (c.ok) { EXPECT_EQ(v, c.v) << c.in; }
    }
    int status;
    EXPECT_EQ(num_string_to_int(interp(), " 42 ", status), 42);
    EXPECT_EQ(status, 0);
    // On failure the returned integer is ignored and the status alone tells the outcome, so
    // callers have to look at the status first.
    num_string_to_int(interp(), "4.2", status);
    EXPECT_NE(status, 0);
    num_string_to_int(interp(), "x", status);
    EXPECT_NE(status, 0);
    digits(9);
    EXPECT_TRUE(num_is_whole(interp(), "123456789", false));
    // With the last argument false, a whole number must also fit into DIGITS: ten digits fail at
    // DIGITS 9. With true the length does not matter, but a fraction or other text is still
    // refused.
    EXPECT_FALSE(num_is_whole(interp(), "1234567890", false));
    EXPECT_TRUE(num_is_whole(interp(), "1234567890", true));
    EXPECT_FALSE(num_is_whole(interp(), "1.1", true));
    EXPECT_FALSE(num_is_whole(interp(), "abc", true));
}

TEST_F(Math, LostDigits) {
    digits(3);
    // The result shows that the fourth digit takes part in the sum: 1234 + 1 is 1235, which rounds
    // to 1.24E+3. Cutting the operand to three digits first would give 1230 + 1 and then 1.23E+3.
    EXPECT_EQ(calc("1234", "+", "1"), "1.24E+3");
    EXPECT_EQ(g_lost, (std::vector<std::string>{"1234"}));
    g_lost.clear();
    EXPECT_EQ(calc("1000", "+", "1"), "1.00E+3");  // only zeros beyond DIGITS
    EXPECT_TRUE(g_lost.empty());
    // Rounding happens once, from 0.12345 to 0.123. Rounding first to four digits would give
    // 0.1235 and then 0.124.
    EXPECT_EQ(calc("1", "*", "0.12345"), "0.123");
    EXPECT_EQ(g_lost, (std::vector<std::string>{"0.12345"}));
    g_lost.clear();
    DecimalNumber x;
    parse_to("12.345", x);
    // The number is rounded in place, and dropping the digits 4 and 5 is reported once.
    num_round(interp(), x, 3, nullptr);
    EXPECT_EQ(num_to_text(interp(), x), "12.3");
    EXPECT_EQ(g_lost.size(), 1u);
    g_lost.clear();
    parse_to("99999", x);
    // The address of x merely serves as a pointer that is not null. The hook tests it and does not
    // read through it, so no real node is needed.
    lostdigits_check(interp(), x, 3, reinterpret_cast<const ParseNode*>(&x));
    EXPECT_EQ(g_lost, (std::vector<std::string>{"node"}));  // the node describes it
}

// The quotient 3333333333 has ten digits and DIGITS is 9. The inserts name both operands, the
// first in its formatted form, and then the DIGITS setting in force.
TEST_F(Math, IntegerOverflowInserts) {
    DecimalNumber a, b, r;
    digits(9);
    parse_to("1E+10", a);
    parse_to("3", b);
    try {
        num_divide(interp(), a, b, r, kDivInteger, nullptr, nullptr);
        FAIL();
    } catch (const MathError& e) {
        EXPECT_EQ(e.n, 26);
        EXPECT_EQ(e.s, 11);
        EXPECT_EQ(e.inserts, (std::vector<std::string>{"1E+10", "3", "9"}));
    }
}

// The limit applies to the result, not just to the operands. 1E-999999999 is valid, and 1 divided
// by it is exactly the largest allowed power, but dividing it by 10 goes one step too low and
// raises 42.0.
TEST_F(Math, ExponentRangeIsCheckedAfterEveryOperation) {
    digits(9);
    EXPECT_EQ(calc("1E999999999", "*", "1E999999999"), "E42.0");
    EXPECT_EQ(calc("1E-999999999", "*", "1E-5"), "E42.0");
    EXPECT_EQ(calc("1", "/", "1E-999999999"), "1E+999999999");
    EXPECT_EQ(calc("1", "/", "1E-999999999"), "1E+999999999");
    EXPECT_EQ(calc("1E-999999999", "/", "10"), "E42.0");
    // The operands lie almost two thousand million places apart, so the smaller one cannot change
    // the nine digits kept; the result is still filled out with zeros.
    EXPECT_EQ(calc("1E999999999", "-", "1E-999999999"), "1.00000000E+999999999");
}

// The same object is used as both operands and as the result, so an operation must not overwrite
// digits it has yet to read. Each step uses the result of the one before: a doubling, a square and
// then a number divided by itself, which must give exactly 1.
TEST_F(Math, ResultMayBeAnOperand) {
    digits(20);
    Interpreter& i = interp();
    DecimalNumber x;
    parse_to("12345678901234.5678", x);
    num_add(i, x, x, x, nullptr, nullptr);
    EXPECT_EQ(num_to_text(i, x), "24691357802469.1356");
    num_multiply(i, x, x, x, nullptr, nullptr);
    EXPECT_EQ(num_to_text(i, x), "6.0966315012955346112E+26");
    num_divide(i, x, x, x, kDivQuotient, nullptr, nullptr);
    EXPECT_EQ(num_to_text(i, x), "1");
    parse_to("17.5", x);
    DecimalNumber q;
    DecimalNumber three;
    parse_to("3", three);
    // In this form the remainder goes to the result argument and the whole quotient to the extra
    // pointer. Here x is both dividend and remainder: 17.5 is 5 times 3 plus 2.5.
    num_divide(i, x, three, x, &q, kDivBoth, 20);
    EXPECT_EQ(num_to_text(i, x), "2.5");
    EXPECT_EQ(num_to_text(i, q), "5");
}

TEST_F(Math, CountedStringResults) {
    digits(9);
    Interpreter& i = interp();
    DecimalNumber x;
    parse_to("-1.25E+3", x);
    StrPtr s = num_to_string(i, x);
    EXPECT_EQ(s.view(), "-1250");
    // The raw address is taken before the string is moved into the next call, so it can be
    // compared afterwards. Equal addresses prove that the old string was filled again rather than
    // a new one made; "7" is shorter than "-1250", so it has room.
    CountedString* before = s.get();
    parse_to("7", x);
    s = num_to_string(i, x, std::move(s));
    EXPECT_EQ(s.view(), "7");
    EXPECT_EQ(s.get(), before);  // reused
    EXPECT_EQ(num_canonical_string(i, " 0012.50 ").view(), "12.50");
    std::string out;
    digits(5);
    parse_to("1.2E+7", x);
    // The form is passed as an argument here and overrides the setting, which digits(5) has just
    // put back to scientific.
    num_to_text(i, x, kFormEngineering, out);
    EXPECT_EQ(out, "12E+6");
}

// At 50 digits the results are far beyond machine integers. One case divides 2 to the 100th by 2
// to the 50th, which must give 2 to the 50th with no rounding.
TEST_F(Math, HighPrecision) {
    digits(50);
    EXPECT_EQ(calc("1", "/", "3"), "0.33333333333333333333333333333333333333333333333333");
    EXPECT_EQ(calc("2", "**", "100"), "1267650600228229401496703205376");
    EXPECT_EQ(calc("123456789012345678901234567890", "*", "987654321098765432109876543210"),
              "1.2193263113702179522618503273362292333223746380111E+59");
    EXPECT_EQ(calc("1267650600228229401496703205376", "/", "1125899906842624"), "1125899906842624");
    EXPECT_EQ(calc("1E+40", "%", "7"), "1428571428571428571428571428571428571428");
    // This can be checked by hand: powers of 10 modulo 7 repeat after six steps, so the remainder
    // of 1E+40 is that of 10 to the 4th, which is 4.
    EXPECT_EQ(calc("1E+40", "//", "7"), "4");
    EXPECT_EQ(calc("98765432109876543210987654321", "//", "123456789123456789"), "7469876550591");
}

// Long operands against values from an independent decimal library
// (tests/data/math/gen_bigops.py), chosen where REXX's guard-digit rules and
// correct rounding agree.
TEST_F(Math, LongOperandsMatchReference) {
    std::ifstream in(TOLMAR_TEST_DATA "/math/bigops.txt");
    // A missing file must fail here, since the loop would otherwise run zero times. The count
    // after the loop guards against a short file in the same way.
    ASSERT_TRUE(in) << "missing bigops.txt";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        int d;
        std::string op, a, b, sign, want_digits;
        std::int64_t want_exp;
        // One line holds DIGITS, the operator, both operands and then the expected sign (1 for
        // negative), digits and exponent. An operator not named in the chain below is treated as
        // the remainder.
        f >> d >> op >> a >> b >> sign >> want_digits >> want_exp;
        digits(d);
        DecimalNumber x, y, r;
        ASSERT_EQ(parse_to(a, x), "");
        ASSERT_EQ(parse_to(b, y), "");
        Interpreter& i = interp();
        if (op == "+") num_add(i, x, y, r, nullptr, nullptr);
        else if (op == "-") num_subtract(i, x, y, r, nullptr, nullptr);
        else if (op == "*") num_multiply(i, x, y, r, nullptr, nullptr);
        else if (op == "/") num_divide(i, x, y, r, kDivQuotient, nullptr, nullptr);
        else if (op == "%") num_divide(i, x, y, r, kDivInteger, nullptr, nullptr);
        else num_divide(i, x, y, r, kDivRemainder, nullptr, nullptr);
        // Trailing zeros are removed before comparing, because this test is about the value and
        // not the length. The exponent needs no change: with the point in front of the digits,
        // "1250" and "125" at exponent 5 are the same number. One digit is left over, so zero
        // stays "0".
        std::string got(r.digit_view());
        while (got.size() > 1 && got.back() == '0') got.pop_back();
        EXPECT_EQ(got, want_digits) << line.substr(0, 120);
        EXPECT_EQ(r.exponent, want_exp) << line.substr(0, 120);
        EXPECT_EQ(r.negative, sign == "1" ? 1 : 0) << line.substr(0, 120);
        ++cases;
    }
    EXPECT_GT(cases, 100);
}

// Quotients and remainders carry exactly the digits that long division
// leaves (which decides their exponential layout: 1E+10 / 1 is 1E+10), as a
// digit-by-digit model computes them (tests/data/math/gen_divisions.py).
TEST_F(Math, DivisionDigitsMatchLongDivision) {
    std::ifstream in(TOLMAR_TEST_DATA "/math/divisions.txt");
    ASSERT_TRUE(in) << "missing divisions.txt";
    std::string line;
    int cases = 0;
    Interpreter& i = interp();
    while (std::getline(in, line)) {
        std::istringstream f(line);
        int d;
        std::string op, a, b, want;
        f >> d >> op >> a >> b;
        // What is left of the line is the expected result as one piece: either "sign digits
        // exponent" or "E". The blank in front of it is removed next, so that it matches the text
        // built below exactly.
        std::getline(f, want);
        want.erase(0, want.find_first_not_of(' '));
        digits(d);
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass uses the fast paths and the second the general algorithm. The
            // operands are parsed anew for each, so nothing can leak from one pass into the other.
            num_set_fast_paths(interp(), pass == 0);
            DecimalNumber x, y, r;
            ASSERT_EQ(parse_to(a, x), "");
            ASSERT_EQ(parse_to(b, y), "");
            std::string got;
            try {
                num_divide(i, x, y, r, op == "/" ? kDivQuotient : op == "%" ? kDivInteger : kDivRemainder,
                           nullptr, nullptr);
                // Built from the stored digits and not from formatted text, so a surplus or
                // missing trailing zero makes the test fail.
                got = std::string(r.negative ? "1 " : "0 ") + std::string(r.digit_view()) + " " +
                      std::to_string(r.exponent);
            } catch (const MathError&) {
                got = "E";
            }
            EXPECT_EQ(got, want) << line << (pass ? " (general path)" : "");
        }
        ++cases;
    }
    EXPECT_GT(cases, 300);
}

// The integer fast paths give exactly the digits, exponent and sign of the
// general algorithms.
TEST_F(Math, FastPathsMatchGeneralPath) {
    // The fixed seed gives the same operands on each run, so a failure can be repeated. Adding or
    // removing a call of rng() shifts the cases after it.
    std::mt19937_64 rng(12345);
    // The first digit may be 0, so leading zeros, "-0" and zero divisors come up too and both
    // paths have to deal with them.
    auto rand_int = [&](int maxdig) {
        int n = 1 + static_cast<int>(rng() % maxdig);
        std::string s = (rng() % 3 == 0) ? "-" : "";
        for (int k = 0; k < n; ++k) s.push_back(static_cast<char>('0' + rng() % 10));
        return s;
    };
    const std::vector<std::string> ops = {"+", "-", "*", "/", "%", "//"};
    Interpreter& i = interp();
    int checked = 0;
    for (int iter = 0; iter < 6000; ++iter) {
        // Every fourth round uses a random precision from 1 to 20, the others use 9. Operands of
        // up to 18 digits therefore often need rounding or exceed the precision.
        int d = (iter % 4 == 0) ? 1 + static_cast<int>(rng() % 20) : 9;
        digits(d);
        std::string a = rand_int(iter % 2 ? 18 : 9), b = rand_int(iter % 3 ? 9 : 18);
        const std::string& op = ops[rng() % ops.size()];
        num_set_fast_paths(interp(), true);
        std::string fast = calc(a, op, b);
        num_set_fast_paths(interp(), false);
        std::string slow = calc(a, op, b);
        // Errors come back from calc as text, so this also demands that both paths fail with the
        // same number.
        ASSERT_EQ(fast, slow) << a << " " << op << " " << b << " at " << d;
        // Representation too.
        DecimalNumber x, y, r1, r2;
        parse_to(a, x);
        parse_to(b, y);
        // A zero divisor leaves no result to inspect, and its error has already been compared as
        // text above. The handler further down skips other failing operations for the same reason.
        if (y.is_zero() && (op == "/" || op == "%" || op == "//")) continue;
        try {
            for (int pass = 0; pass < 2; ++pass) {
                num_set_fast_paths(interp(), pass == 0);
                DecimalNumber& r = pass == 0 ? r1 : r2;
                if (op == "+") num_add(i, x, y, r, nullptr, nullptr);
                else if (op == "-") num_subtract(i, x, y, r, nullptr, nullptr);
                else if (op == "*") num_multiply(i, x, y, r, nullptr, nullptr);
                else if (op == "/") num_divide(i, x, y, r, kDivQuotient, nullptr, nullptr);
                else if (op == "%") num_divide(i, x, y, r, kDivInteger, nullptr, nullptr);
                else num_divide(i, x, y, r, kDivRemainder, nullptr, nullptr);
            }
        } catch (const MathError&) {
            continue;
        }
        // Two numbers can print alike and still be stored differently, which could show up in a
        // later operation. Digits, exponent, sign and precision are therefore compared one by one.
        ASSERT_EQ(std::string(r1.digit_view()), std::string(r2.digit_view())) << a << op << b;
        ASSERT_EQ(r1.exponent, r2.exponent) << a << op << b;
        ASSERT_EQ(r1.negative, r2.negative) << a << op << b;
        ASSERT_EQ(r1.precision, r2.precision) << a << op << b;
        ++checked;
    }
    // The rounds skipped above do not count, so this makes sure that enough of the 6000 were
    // really compared.
    EXPECT_GT(checked, 4000);
}

}  // namespace

namespace {

class Format : public Math {
protected:
    // FORMAT with its arguments; "E<n>.<s>:<argno>" on error 40.38.
    std::string fmt(const char* num, std::int64_t b, std::int64_t a, std::int64_t p, std::int64_t t,
                    bool strict = false) {
        // The four numbers are the arguments after the first: places before the point, places
        // after it, exponent places and the trigger for exponential form. A -1 marks an omitted
        // argument, which is not the same as 0: zero exponent places suppress the exponent, and
        // omitting them does not.
        DecimalNumber x;
        std::string err = parse_to(num, x);
        if (!err.empty()) return err;
        try {
            return num_format(interp(), x, {b, a, p, t}, strict, num);
        } catch (const MathError& e) {
            // The second insert is the number of the argument at fault, so "E40.38:2" blames the
            // places before the point. Errors with fewer inserts end in a bare colon, as in
            // "E5.0:".
            return "E" + std::to_string(e.n) + "." + std::to_string(e.s) + ":" +
                   (e.inserts.size() > 1 ? e.inserts[1] : "");
        }
    }
};

// Rounding comes before the choice of form: 999.96 with one decimal becomes 1000.0, whose four
// places exceed the trigger of 3, so 1.0E+3 is shown. An exponent of zero is left out, or replaced
// by four blanks when two exponent places were asked for. The number alone is rounded to DIGITS,
// but with a second argument 1.23456789012 keeps its digits. A minus goes away when the result
// rounds to zero. The last row asks for far too many characters and must fail with 5.0.
TEST_F(Format, Layouts) {
    struct C { const char* num; std::int64_t b, a, p, t; const char* want; };
    const C cases[] = {
        {"3", 4, -1, -1, -1, "   3"}, {"1.73", 4, 0, -1, -1, "   2"}, {"-.76", 4, 1, -1, -1, "  -0.8"},
        {"0", 4, 2, -1, -1, "   0.00"}, {" - 12.73", -1, 4, -1, -1, "-12.7300"},
        {"12345.73", -1, -1, 2, 2, "1.234573E+04"}, {"12345.73", -1, 3, -1, 0, "1.235E+4"},
        {"1.234573", -1, 3, -1, 0, "1.235"}, {"1.5", -1, -1, 2, 0, "1.5    "},
        {"999.96", -1, 1, -1, 3, "1.0E+3"}, {"996000", -1, 1, -1, 3, "1.0E+6"},
        {"1.23456789012", -1, -1, -1, -1, "1.23456789"}, {"1.23456789012", 2, -1, -1, -1, " 1.23456789012"},
        {"-0.04", -1, 1, -1, -1, "0.0"}, {"0.0000001", -1, -1, -1, -1, "1E-7"},
        {"0.0000001", 1, 8, -1, -1, "1.00000000E-7"}, {"0.0000001", 1, 7, 0, -1, "0.0000001"},
        {"123.45", 2, -1, -1, -1, "E40.38:2"}, {"-1", 1, -1, -1, -1, "E40.38:2"},
        {"1E+100", -1, -1, 1, -1, "E40.38:4"}, {"1E+100", -1, -1, 3, -1, "1E+100"},
        {"0.5", -1, 0, -1, -1, "1"}, {"0.4", -1, 0, -1, -1, "0"}, {"-0.5", -1, 0, -1, -1, "-1"},
        {"9.99", 3, 1, -1, -1, " 10.0"}, {"1234567890", -1, -1, -1, -1, "1.23456789E+9"},
        {"1234567890", 12, -1, -1, -1, "           1.23456789E+9"}, {"1234567890", 12, -1, 0, -1, "  1234567890"},
        {"1", 2000000000, 2000000000, -1, -1, "E5.0:"},
    };
    digits(9);
    for (const C& c : cases)
        EXPECT_EQ(fmt(c.num, c.b, c.a, c.p, c.t), c.want)
            << "FORMAT(" << c.num << "," << c.b << "," << c.a << "," << c.p << "," << c.t << ")";
}

// Rounding can push the number into the next group of three: 999960 is 999.96E+3, one decimal
// makes that 1000.0E+3, and it must be shown as 1.0E+6. By contrast 996000 stays at 996.0E+3.
TEST_F(Format, EngineeringAndStrict) {
    digits(9, 0, kFormEngineering);
    EXPECT_EQ(fmt("12345.73", -1, -1, 3, 0), "12.34573E+003");
    EXPECT_EQ(fmt("12345.73", -1, -1, 3, 0, true), "12.345730E+003");
    EXPECT_EQ(fmt("996000", -1, 1, -1, 3), "996.0E+3");
    EXPECT_EQ(fmt("999960", -1, 1, -1, 3), "1.0E+6");
    digits(5);
    // Strict mode rounds to DIGITS even when a width is given, so 1.23456 becomes 1.2346 at five
    // digits and the loss is reported. Compare the row with two places before the point in
    // Layouts, which keeps its digits.
    EXPECT_EQ(fmt("1.23456", 2, -1, -1, -1, true), " 1.2346");
    EXPECT_EQ(g_lost.size(), 1u);
}

// TRUNC cuts and does not round, so 12.345 gives 12.34, and it writes the number without an
// exponent. The minus stays even when the digits left are all zero: -0.05 with one decimal is
// "-0.0", unlike FORMAT, which drops the sign there.
TEST_F(Format, TruncAbsSign) {
    struct T { const char* num; std::int64_t n; const char* want; };
    const T cases[] = {
        {"12.345", 2, "12.34"}, {"12", 2, "12.00"}, {"0.0001", 2, "0.00"}, {"1E3", 0, "1000"},
        {"-0.5", 0, "-0"}, {"-0.05", 1, "-0.0"}, {"-12.99", 0, "-12"}, {"1.5E-3", 4, "0.0015"},
        {"123.456", 5, "123.45600"}, {"0", 3, "0.000"}, {"1.2E+2", 1, "120.0"},
    };
    digits(9);
    for (const T& c : cases) {
        DecimalNumber x;
        ASSERT_EQ(parse_to(c.num, x), "");
        EXPECT_EQ(num_trunc(interp(), x, c.n, false), c.want) << "TRUNC(" << c.num << "," << c.n << ")";
    }
    struct A { const char* num; bool strict; const char* want; };
    // Without strict the digits and the exponent are kept and the sign alone goes, so 1E+3 stays
    // as it is and thirteen digits survive at DIGITS 9. With strict the value is rounded and laid
    // out like the result of an operation.
    const A abs_cases[] = {
        {"-12.50", false, "12.50"}, {"-1000", false, "1000"}, {"-1E3", false, "1E+3"},
        {"-1E3", true, "1000"}, {"0", false, "0"}, {"-1234567890123", false, "1234567890123"},
        {"-1234567890123", true, "1.23456789E+12"},
    };
    for (const A& c : abs_cases) {
        DecimalNumber x;
        ASSERT_EQ(parse_to(c.num, x), "");
        EXPECT_EQ(num_abs(interp(), x, c.strict), c.want) << "ABS(" << c.num << ")";
    }
    struct S { const char* num; int want; };
    const S sign_cases[] = {{"-0.000", 0}, {" +7 ", 1}, {"-3E-5", -1}, {"0", 0}};
    for (const S& c : sign_cases) {
        DecimalNumber x;
        ASSERT_EQ(parse_to(c.num, x), "");
        EXPECT_EQ(num_signum(interp(), x, false), c.want) << "SIGN(" << c.num << ")";
    }
}

}  // namespace

namespace {

// The exact product of two digit strings, one digit at a time.
std::string reference_product(const std::string& a, const std::string& b) {
    // A product has at most as many digits as both factors together. Sums are collected first and
    // carried afterwards: 99 x 99 collects 0, 81, 162, 81, and carrying from the right turns that
    // into 9, 8, 0, 1. An int is wide enough, since a column gets at most 81 for each digit of the
    // shorter factor.
    std::vector<int> acc(a.size() + b.size(), 0);
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;) acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (std::size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    for (int d : acc) out.push_back(static_cast<char>('0' + d));
    // Unused places in front are still zeros and have to go, because the tests compare with
    // formatted numbers. A product of zero keeps a single "0".
    std::size_t nz = out.find_first_not_of('0');
    return nz == std::string::npos ? "0" : out.substr(nz);
}

}  // namespace

// Long products (split into halves above some tens of limbs, the long operand
// cut into pieces when the lengths differ a lot) are exact: the operands are
// whole numbers and DIGITS leaves room for every digit of the product.
TEST_F(Math, LongProductsAreExact) {
    std::mt19937_64 rng(777);
    auto number = [&](std::size_t n, bool nines) {
        std::string s(n, '9');
        if (!nines) {
            s[0] = static_cast<char>('1' + rng() % 9);
            for (std::size_t k = 1; k < n; ++k) s[k] = static_cast<char>('0' + rng() % 10);
        }
        return s;
    };
    // A limb holds nine digits, so 360 digits fill 40 limbs exactly, while 359 and 361 leave the
    // first limb partly filled. The later pairs include very unequal lengths, which take the route
    // that cuts up the long operand.
    const std::size_t sizes[][2] = {{359, 361}, {360, 360}, {361, 720}, {721, 719}, {1000, 1000},
                                    {2000, 365}, {4500, 4500}, {9001, 1500}, {12000, 800}};
    for (const auto& sz : sizes) {
        for (int nines = 0; nines < 2; ++nines) {
            // In the second round the first factor is all nines, and the other one is too about
            // half of the time, which produces the largest sums and carries.
            std::string a = number(sz[0], nines), b = number(sz[1], rng() % 2 == 0);
            digits(static_cast<int>(a.size() + b.size() + 2));
            EXPECT_EQ(calc(a, "*", b), reference_product(a, b)) << sz[0] << " x " << sz[1] << " digits";
        }
    }
}

namespace {
// The first numbers of a division: sign, digits and exponent, or "E" and
// the error.
std::string divide_shown(Interpreter& i, const DecimalNumber& x, const DecimalNumber& y, NumDivMode mode) {
    // Shows the stored form, precision included, instead of formatted text, so two division
    // methods agree only if they leave identical numbers. Errors become text as well and are
    // compared in the same way.
    DecimalNumber r;
    try {
        num_divide(i, x, y, r, mode, nullptr, nullptr);
    } catch (const MathError& e) {
        return "E" + std::to_string(e.n) + "." + std::to_string(e.s);
    }
    return std::string(r.negative ? "-" : "+") + std::string(r.digit_view()) + "E" + std::to_string(r.exponent) +
           "/" + std::to_string(r.precision);
}
}  // namespace

// Division by the reciprocal (Newton's iteration) gives what long division
// gives, digit for digit, in every mode: random operands of every length up
// to DIGITS + 1 at several DIGITS, and operands that put the quotient next
// to a whole number (divisors of nines, exact multiples, a multiple less
// one), where an approximate reciprocal is most often off.
TEST_F(Math, NewtonDivisionMatchesLongDivision) {
    std::mt19937_64 rng(2027);
    Interpreter& i = interp();
    auto digits_of = [&](int n) {
        std::string s(static_cast<std::size_t>(n), '0');
        for (char& c : s) c = static_cast<char>('0' + rng() % 10);
        s[0] = static_cast<char>('1' + rng() % 9);
        return s;
    };
    // The counter keeps running from earlier tests, so only the difference from this starting
    // value says what this test did.
    const std::uint64_t before = num_newton_divisions(i);
    int checked = 0;
    for (int d : {30, 100, 450, 1200, 4000}) {
        digits(d);
        for (int iter = 0; iter < (d > 1000 ? 12 : 60); ++iter) {
            int la = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(d + 1));
            int lb = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(d + 1));
            // Every third round uses the longest operands, one digit more than DIGITS; the other
            // rounds take random lengths from 1 up to that.
            if (iter % 3 == 0) la = lb = d + 1;
            std::string a = digits_of(la), b = digits_of(lb);
            switch (iter % 6) {
            case 1: b = std::string(static_cast<std::size_t>(lb), '9'); break;
            case 2: b = "1" + std::string(static_cast<std::size_t>(lb - 1), '0'); break;
            default: break;
            }
            DecimalNumber x, y;
            ASSERT_EQ(parse_to((rng() % 2 ? "-" : "") + a, x), "");
            ASSERT_EQ(parse_to(b + "E" + std::to_string(static_cast<int>(rng() % 40) - 20), y), "");
            if (iter % 6 == 4 || iter % 6 == 5) {
                // a whole multiple of b, and that multiple less one
                DecimalNumber k, m;
                ASSERT_EQ(parse_to(digits_of(1 + static_cast<int>(rng() % static_cast<std::uint64_t>(d / 2))), k), "");
                // The divisor is parsed again without its random exponent. It is then a whole
                // number, and "one less than a multiple" really lies next to a whole quotient.
                ASSERT_EQ(parse_to(b, y), "");
                // The precision is raised so that the product is exact: the factors have at most
                // DIGITS + 1 and DIGITS / 2 digits, well below three times DIGITS. A rounded
                // product would no longer be a multiple. The old precision must be back before the
                // divisions.
                digits(3 * d);
                num_multiply(i, y, k, m, nullptr, nullptr);
                if (iter % 6 == 5) {
                    DecimalNumber one;
                    num_set_int(i, one, 1);
                    num_subtract(i, m, one, x, nullptr, nullptr);
                } else {
                    num_copy(i, m, x);
                }
                digits(d);
            }
            for (NumDivMode mode : {kDivQuotient, kDivInteger, kDivRemainder}) {
                // A threshold of 2 lets nearly all sizes use the reciprocal, and SIZE_MAX puts it
                // out of reach, so the same operands go through both methods.
                num_set_newton_threshold(i, 2);
                std::string newton = divide_shown(i, x, y, mode);
                num_set_newton_threshold(i, SIZE_MAX);
                std::string longdiv = divide_shown(i, x, y, mode);
                ASSERT_EQ(newton, longdiv) << "digits " << d << " mode " << mode << "\n"
                                           << num_plain_text(i, x) << "\n/ " << num_plain_text(i, y);
                ++checked;
            }
        }
    }
    num_set_newton_threshold(i, 0);
    // The loops make 60 rounds for each of three precisions and 12 for each of two, which is 204,
    // times three modes 612. Cutting even a few rounds would fall below this limit.
    EXPECT_GT(checked, 600);
    // the reciprocal did the work rather than handing it back
    EXPECT_GT(num_newton_divisions(i) - before, 300u);
}

// Products by the transform give what Karatsuba's splitting and the
// schoolbook product give: whole numbers of random lengths around the
// splitting threshold (64 limbs), the transform's default threshold (320) and
// the reciprocal's (370), and longer, with the transform forced on from 64 limbs,
// left at its default and switched off, and with one operand many times
// longer than the other; powers; and divisions whose reciprocal is made
// with transform products agree with long division.
TEST_F(Math, TransformProductsMatchSplitting) {
    std::mt19937_64 rng(4242);
    Interpreter& i = interp();
    auto digits_of = [&](std::size_t n, bool nines) {
        std::string s(n, '9');
        if (!nines) {
            for (char& c : s) c = static_cast<char>('0' + rng() % 10);
            s[0] = static_cast<char>('1' + rng() % 9);
        }
        return s;
    };
    const std::size_t centres[] = {64, 130, 320, 370, 1000, 2000};  // limbs of nine digits
    for (std::size_t centre : centres) {
        for (int iter = 0; iter < 4; ++iter) {
            // The lengths spread about 40 digits, a little over four limbs, to either side of each
            // centre, so they fall just below and just above the thresholds. The second operand is
            // either nearly as long or between half and the full length.
            std::size_t la = centre * 9 - 40 + rng() % 80;
            std::size_t lb = rng() % 2 ? la - rng() % 20 : la / 2 + rng() % (la / 2);
            std::string a = digits_of(la, iter == 3), b = digits_of(lb, iter >= 2);
            // Leaves room for every digit of a x b. The square of a can be longer when b is short
            // and is then rounded, but in the same way under each threshold.
            digits(static_cast<int>(la + lb + 2));
            // a x b and a x a (the square takes one transform fewer)
            std::string results[3];
            // The first entry switches the transform off and supplies the reference; the next
            // forces it on from 64 limbs, and 0 selects the default.
            const std::size_t thresholds[] = {SIZE_MAX, 64, 0};
            for (int t = 0; t < 3; ++t) {
                num_set_ntt_threshold(i, thresholds[t]);
                results[t] = calc(a, "*", b) + " " + calc(a, "*", a);
            }
            num_set_ntt_threshold(i, 0);
            ASSERT_EQ(results[1], results[0]) << la << " x " << lb << " digits";
            ASSERT_EQ(results[2], results[0]) << la << " x " << lb << " digits";
        }
    }
    // A long operand many times the other's length goes in pieces.
    for (std::size_t ratio : {5, 9, 17}) {
        std::size_t lb = 600 + rng() % 100, la = ratio * lb + rng() % 500;
        std::string a = digits_of(la, ratio == 9), b = digits_of(lb, false);
        digits(static_cast<int>(la + lb + 2));
        std::string shown[2];
        for (int t = 0; t < 2; ++t) {
            num_set_ntt_threshold(i, t ? 64 : SIZE_MAX);
            // Both orders are tried, because the code has to find the longer operand on whichever
            // side it stands.
            shown[t] = calc(a, "*", b) + " " + calc(b, "*", a);
        }
        ASSERT_EQ(shown[1], shown[0]) << la << " x " << lb << " digits";
    }
    // Powers, whose squares take one transform fewer: exact, and rounded.
    for (const char* power : {"3 20000 9600", "7 12345 5000", "1.000000001 999999 3000", "2 -7000 2200"}) {
        std::istringstream in(power);
        std::string base, n;
        int d = 0;
        in >> base >> n >> d;
        digits(d);
        std::string shown[2];
        for (int t = 0; t < 2; ++t) {
            num_set_ntt_threshold(i, t ? 64 : SIZE_MAX);
            shown[t] = calc(base, "**", n);
        }
        ASSERT_EQ(shown[1], shown[0]) << power;
    }
    // Quotients through the reciprocal with transform products.
    digits(4000);
    // The low threshold sends the divisions through the reciprocal, so switching the transform on
    // or off changes the products inside it. The dividend has 4001 digits, one more than DIGITS.
    num_set_newton_threshold(i, 2);
    for (int iter = 0; iter < 8; ++iter) {
        std::string a = digits_of(4001, false), b = digits_of(1000 + rng() % 3000, iter % 4 == 0);
        std::string shown[2];
        for (int t = 0; t < 2; ++t) {
            num_set_ntt_threshold(i, t ? 64 : SIZE_MAX);
            for (const char* op : {"/", "%", "//"}) shown[t] += calc(a, op, b) + " ";
        }
        ASSERT_EQ(shown[1], shown[0]);
    }
    num_set_ntt_threshold(i, 0);
    num_set_newton_threshold(i, 0);
}

// Products and quotients of long numbers by numbers of at most nine digits,
// done digit string to digit string, give what the limb algorithms give:
// the same digits, exponent and sign, at every length of the short operand
// and with dividends whose quotient ends exactly or runs on.
TEST_F(Math, OneLimbOperandsMatchLimbPath) {
    std::mt19937_64 rng(31337);
    Interpreter& i = interp();
    auto digits_of = [&](std::size_t n) {
        std::string s(n, '0');
        for (char& c : s) c = static_cast<char>('0' + rng() % 10);
        s[0] = static_cast<char>('1' + rng() % 9);
        return s;
    };
    // Operation 0 is the product; 1 to 3 are turned into division modes by subtracting one, so
    // this depends on the modes having the values 0 to 2.
    auto shown = [&](const DecimalNumber& x, const DecimalNumber& y, int op) {
        DecimalNumber r;
        try {
            if (op == 0) num_multiply(i, x, y, r, nullptr, nullptr);
            else num_divide(i, x, y, r, static_cast<NumDivMode>(op - 1), nullptr, nullptr);
        } catch (const MathError& e) {
            return "E" + std::to_string(e.n) + "." + std::to_string(e.s);
        }
        return std::string(r.negative ? "-" : "+") + std::string(r.digit_view()) + "E" + std::to_string(r.exponent);
    };
    int checked = 0;
    for (int d : {9, 20, 100, 1000, 3000}) {
        digits(d);
        for (int iter = 0; iter < 120; ++iter) {
            // The long operand may exceed DIGITS by up to five digits, so cases that must drop
            // digits are included. The short one runs from 1 to 10 digits, and the tenth is just
            // too long for one limb, which tests the boundary from both sides.
            std::size_t la = 1 + rng() % static_cast<std::size_t>(d + 5);
            std::size_t lb = 1 + static_cast<std::size_t>(iter % 10);  // 1 to 10 digits
            std::string a = digits_of(la), b = digits_of(lb);
            // Replaces the second half of the digits by zeros. A single digit becomes "0", so a
            // zero operand is tested as well.
            if (iter % 7 == 0) a = a.substr(0, a.size() / 2) + std::string(a.size() - a.size() / 2, '0');
            if (iter % 5 == 0) b = b.substr(0, 1) + std::string(b.size() - 1, '0');  // 2000, 5: exact quotients
            DecimalNumber x, y;
            ASSERT_EQ(parse_to((rng() % 2 ? "-" : "") + a + "E" + std::to_string(static_cast<int>(rng() % 30) - 15), x), "");
            ASSERT_EQ(parse_to((rng() % 4 ? "" : "-") + b + "E" + std::to_string(static_cast<int>(rng() % 10) - 5), y), "");
            for (int op = 0; op < 4; ++op) {
                num_set_fast_paths(i, true);
                // A product is also taken with the operands swapped, since the short one may stand
                // on either side. For divisions the swapped text stays empty in both runs and
                // compares equal.
                std::string fast = shown(x, y, op), fast_swapped = op == 0 ? shown(y, x, 0) : "";
                num_set_fast_paths(i, false);
                std::string slow = shown(x, y, op), slow_swapped = op == 0 ? shown(y, x, 0) : "";
                ASSERT_EQ(fast, slow) << "digits " << d << " op " << op << ": " << a << " and " << b;
                ASSERT_EQ(fast_swapped, slow_swapped) << "digits " << d << ": " << b << " x " << a;
                ++checked;
            }
        }
    }
    num_set_fast_paths(i, true);
    // Five precisions, 120 rounds and four operations make 2400 comparisons, so the limit notices
    // if a good part of them is lost.
    EXPECT_GT(checked, 2000);
}
