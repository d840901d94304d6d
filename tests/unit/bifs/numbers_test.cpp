// The functions on numbers, through the table: ABS, SIGN, TRUNC, FORMAT,
// MAX, MIN and DATATYPE.
#include <gtest/gtest.h>

#include "bif_test_support.h"

using bif_test::Args;
using bif_test::call;
using bif_test::omitted;

namespace {

// One row of a table. An omitted entry in args stands for a position left empty, which is not the
// same as an empty string. The expect field holds either the result or the whole error text,
// because call hands back a raised error as a string starting with "error".
struct Case {
    const char* name;
    Args args;
    std::string expect;
};

// Runs the rows in order under one option word, and labels each row with the invocation it stands
// for. The closing parenthesis is added only in the failure message.
void run_table(const std::vector<Case>& cases, std::uint32_t options = opt_builtin_word()) {
    for (const Case& c : cases) {
        std::string shown = std::string(c.name) + "(";
        for (std::size_t k = 0; k < c.args.size(); ++k) {
            // The comma goes in even before an omitted argument, so the label keeps positions
            // visible: MIN with "1", omitted, "5" is shown as MIN('1',,'5').
            if (k) shown += ",";
            if (c.args[k]) shown += "'" + *c.args[k] + "'";
        }
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(call(c.name, c.args, options), c.expect) << shown << ")";
    }
}

// TRUNC cuts and does not round: 12.345 to two decimals is 12.34. It also keeps the sign when no
// nonzero digit is left, so -0.5 gives "-0", while SIGN of -0.000 is plain "0".
TEST(NumberFunctions, AbsSignTrunc) {
    run_table({
        {"ABS", {"-12.50"}, "12.50"},
        {"ABS", {"-1000"}, "1000"},
        {"ABS", {"-1E3"}, "1E+3"},
        {"ABS", {"0"}, "0"},
        {"SIGN", {"-0.000"}, "0"},
        {"SIGN", {" +7 "}, "1"},
        {"SIGN", {"-3"}, "-1"},
        {"TRUNC", {"12.345", "2"}, "12.34"},
        {"TRUNC", {"12", "2"}, "12.00"},
        {"TRUNC", {"0.0001", "2"}, "0.00"},
        {"TRUNC", {"1E3"}, "1000"},
        {"TRUNC", {"-0.5"}, "-0"},
        {"TRUNC", {"-0.05", "1"}, "-0.0"},
        {"ABS", {"x"}, "error 40.11: ABS argument 1 must be a number; found \"x\""},
        {"ABS", {}, "error 40.3: Not enough arguments in invocation of \"ABS\"; minimum expected is 1"},
        {"SIGN", {"1", "2"}, "error 40.4: Too many arguments in invocation of \"SIGN\"; maximum expected is 1"},
        {"TRUNC", {"1", "-1"}, "error 40.13: TRUNC argument 2 must be zero or positive; found \"-1\""},
        {"TRUNC", {"1", "0.5"}, "error 40.12: TRUNC argument 2 must be a whole number; found \"0.5\""},
        {"SIGN", {"1E1234567890"}, "error 40.9: SIGN argument 1 exponent exceeds 9 digits; found \"1E1234567890\""},
    });
    // The argument that gave "1E+3" in the table gives "1000" once the strict bit is added to the
    // default word.
    std::uint32_t strict = opt_builtin_word() | opt_bit(OPT_STRICT_ANSI);
    EXPECT_EQ(call("ABS", {"-1E3"}, strict), "1000");
}

// After the number come the width of the integer part, the count of decimals, the count of
// exponent digits and the limit that switches to exponential form. FORMAT rounds: 999.96 with one
// decimal and limit 3 becomes 9.9996E+2, rounds up to 10.0E+2 and is shown as "1.0E+3".
TEST(NumberFunctions, Format) {
    // Three rows are easy to misread. A zero exponent leaves blanks as wide as "E+00", so "1.5"
    // ends in four of them. With no layout argument the number is rounded to nine digits, but a
    // width keeps all its digits. A negative number that rounds to zero loses its sign, unlike in
    // TRUNC.
    run_table({
        {"FORMAT", {"3", "4"}, "   3"},
        {"FORMAT", {"1.73", "4", "0"}, "   2"},
        {"FORMAT", {"-.76", "4", "1"}, "  -0.8"},
        {"FORMAT", {"0", "4", "2"}, "   0.00"},
        {"FORMAT", {" - 12.73", omitted, "4"}, "-12.7300"},
        {"FORMAT", {"12345.73", omitted, omitted, "2", "2"}, "1.234573E+04"},
        {"FORMAT", {"12345.73", omitted, "3", omitted, "0"}, "1.235E+4"},
        {"FORMAT", {"1.5", omitted, omitted, "2", "0"}, "1.5    "},
        {"FORMAT", {"999.96", omitted, "1", omitted, "3"}, "1.0E+3"},
        {"FORMAT", {"1.23456789012"}, "1.23456789"},
        {"FORMAT", {"1.23456789012", "2"}, " 1.23456789012"},
        {"FORMAT", {"-0.04", omitted, "1"}, "0.0"},
        {"FORMAT", {"0.0000001", "1", "7", "0"}, "0.0000001"},
        {"FORMAT", {"123", "2"}, "error 40.38: FORMAT argument 2 is not large enough to format \"123\""},
        {"FORMAT", {"1", "x"}, "error 40.12: FORMAT argument 2 must be a whole number; found \"x\""},
        {"FORMAT", {"1", omitted, omitted, omitted, "-2"},
         "error 40.13: FORMAT argument 5 must be zero or positive; found \"-2\""},
        {"FORMAT", {"1", "1", "1", "1", "1", "1"},
         "error 40.4: Too many arguments in invocation of \"FORMAT\"; maximum expected is 5"},
    });
}

// The two widths add up to 4000000000, more than a signed 32-bit integer holds, so the sum must
// not wrap to a small or negative size.
TEST(NumberFunctions, FormatHugeWidthsFailCleanly) {
    std::string r = call("FORMAT", {"1", "2000000000", "2000000000"});
    // Only the first nine characters, the length of "error 5.0", are compared. The failure message
    // is cut to 80 characters in case a huge result does come back.
    EXPECT_EQ(r.substr(0, 9), "error 5.0") << r.substr(0, 80);
}

// Between equal values the first one is expected, in its own spelling: "1" for 1 and 1.0. When a
// position is omitted, the minimum named in the error is the number of positions passed, 2 for
// (,5) and 3 for (1,,5).
TEST(NumberFunctions, MaxMin) {
    run_table({
        {"MAX", {"1", "2.50"}, "2.50"},
        {"MAX", {"1E3", "5"}, "1E+3"},
        {"MAX", {"1", "1.0"}, "1"},
        {"MIN", {"2", "2.00"}, "2"},
        {"MIN", {"3", "-1", "2"}, "-1"},
        {"MAX", {"-3"}, "-3"},
        {"MAX", {"007"}, "7"},
        {"MAX", {"1.000000000001", "1.000000000002"}, "1.000000000002"},
        {"MAX", {}, "error 40.3: Not enough arguments in invocation of \"MAX\"; minimum expected is 1"},
        {"MAX", {omitted, "5"}, "error 40.3: Not enough arguments in invocation of \"MAX\"; minimum expected is 2"},
        {"MIN", {"1", omitted, "5"}, "error 40.3: Not enough arguments in invocation of \"MIN\"; minimum expected is 3"},
        {"MIN", {"1", "a"}, "error 40.11: MIN argument 2 must be a number; found \"a\""},
    });
    // Many arguments: no maximum count.
    Args many;
    // The values run 1 to 16, then 0, and start again, ending with 6 at k = 40. The largest and
    // the smallest therefore lie inside the list, not at its ends.
    for (int k = 1; k <= 40; ++k) many.push_back(std::to_string(k % 17));
    EXPECT_EQ(call("MAX", many), "16");
    EXPECT_EQ(call("MIN", many), "0");
}

// Only the first letter of the option counts, in either case. An empty string passes B and X but
// fails N and A.
TEST(NumberFunctions, Datatype) {
    // Blanks may split binary digits into groups of four and hexadecimal digits into groups of
    // two, and only the first group may be shorter. So "1 0000" passes B and "10 000" fails; "a
    // bc" passes X and "ab c" fails.
    run_table({
        {"DATATYPE", {""}, "CHAR"},
        {"DATATYPE", {" 12 "}, "NUM"},
        {"DATATYPE", {"1e3"}, "NUM"},
        {"DATATYPE", {"abc"}, "CHAR"},
        {"DATATYPE", {"", "B"}, "1"},
        {"DATATYPE", {"", "X"}, "1"},
        {"DATATYPE", {"1 0000", "B"}, "1"},
        {"DATATYPE", {"10 000", "B"}, "0"},
        {"DATATYPE", {"101", "B"}, "1"},
        {"DATATYPE", {" 101", "B"}, "0"},
        {"DATATYPE", {"102", "B"}, "0"},
        {"DATATYPE", {"a bc", "X"}, "1"},
        {"DATATYPE", {"ab c", "X"}, "0"},
        {"DATATYPE", {"abc de f0", "x"}, "1"},
        {"DATATYPE", {"ag", "X"}, "0"},
        {"DATATYPE", {"12.0", "W"}, "1"},
        {"DATATYPE", {"1234567890", "W"}, "0"},
        {"DATATYPE", {"12.5", "W"}, "0"},
        {"DATATYPE", {"12.5", "N"}, "1"},
        {"DATATYPE", {"", "N"}, "0"},
        {"DATATYPE", {"abc", "alphanumeric"}, "1"},
        {"DATATYPE", {"ab1", "A"}, "1"},
        {"DATATYPE", {"ab1", "M"}, "0"},
        {"DATATYPE", {"", "A"}, "0"},
        {"DATATYPE", {"abc", "L"}, "1"},
        {"DATATYPE", {"aBc", "L"}, "0"},
        {"DATATYPE", {"ABC", "U"}, "1"},
        {"DATATYPE", {"a.b", "S"}, "1"},
        {"DATATYPE", {"a b", "S"}, "0"},
        {"DATATYPE", {"a", "Q"},
         "error 40.28: DATATYPE argument 2, option must start with one of \"ABLMNSUWX\"; found \"Q\""},
        {"DATATYPE", {"a", ""}, "error 40.21: DATATYPE argument 2 must not be null"},
    });
}

}  // namespace
