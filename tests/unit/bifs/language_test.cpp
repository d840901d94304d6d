// The language functions that need no running program: NUMERIC settings,
// ERRORTEXT, RANDOM, QUALIFY, STATE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bif_test_support.h"
#include "bifs/language.h"

using bif_test::call;
using bif_test::omitted;

namespace {

// Calls built-in functions by name through call(), which returns the result or, when an error is
// raised, a string such as "error 40.4: ...", so both are compared as whole strings. Most tests
// are tables of direct calls on one shared interpreter. A setting changed there must therefore be
// put back, and RANDOM keeps its sequence from one call to the next. Symbol kinds are tested on
// bif_symbol_kind directly, not through call().
TEST(LanguageFunctions, NumericSettings) {
    Interpreter& in = bif_test::interp();
    EXPECT_EQ(call("DIGITS", {}), "9");
    EXPECT_EQ(call("FUZZ", {}), "0");
    EXPECT_EQ(call("FORM", {}), "SCIENTIFIC");
    // A copy by value, so the one assignment at the end puts back digits, fuzz and form together.
    // Without it, later calls would run with 20 digits.
    NumericSettings saved = *in.numeric;
    in.numeric->digits = 20;
    in.numeric->fuzz = 3;
    in.numeric->form = kFormEngineering;
    EXPECT_EQ(call("DIGITS", {}), "20");
    EXPECT_EQ(call("FUZZ", {}), "3");
    EXPECT_EQ(call("FORM", {}), "ENGINEERING");
    *in.numeric = saved;
    EXPECT_EQ(call("DIGITS", {"1"}), "error 40.4: Too many arguments in invocation of \"DIGITS\"; maximum expected is 0");
}

TEST(LanguageFunctions, Errortext) {
    EXPECT_EQ(call("ERRORTEXT", {"40.11"}), "<bif> argument <argnumber> must be a number; found \"<value>\"");
    EXPECT_EQ(call("ERRORTEXT", {"26"}), "Invalid whole number");
    EXPECT_EQ(call("ERRORTEXT", {"40.11", "S"}), "<bif> argument <argnumber> must be a number; found \"<value>\"");
    EXPECT_EQ(call("ERRORTEXT", {"1.2.3"}), "error 40.11: ERRORTEXT argument 1 must be a number; found \"1.2.3\"");
    EXPECT_EQ(call("ERRORTEXT", {"-1"}),
              "error 40.17: ERRORTEXT argument 1, must have an integer part in the range 0:90 and a decimal part "
              "no larger than .9; found \"-1\"");
    EXPECT_EQ(call("ERRORTEXT", {"40", "X"}),
              "error 40.28: ERRORTEXT argument 2, option must start with one of \"NS\"; found \"X\"");
    // The strict option is added to the usual option word. The comparison stops after 11
    // characters, the length of "error 40.17", so the rest of the message is not tested here.
    std::uint32_t strict = opt_builtin_word() | opt_bit(OPT_STRICT_ANSI);
    EXPECT_EQ(call("ERRORTEXT", {"91"}, strict).substr(0, 11), "error 40.17");
    EXPECT_EQ(call("ERRORTEXT", {"40.901"}, strict).substr(0, 11), "error 40.17");
}

TEST(LanguageFunctions, RandomRanges) {
    EXPECT_EQ(call("RANDOM", {"100001"}), "error 40.31: RANDOM argument 1 (\"100001\") must not exceed 100000");
    EXPECT_EQ(call("RANDOM", {"5", "1"}),
              "error 40.33: RANDOM argument 1 (\"5\") must be less than or equal to argument 2 (\"1\")");
    // The width of the range is limited, not only its upper end: 100001 - 0 exceeds 100000. This
    // has its own message, 40.32, while the one-argument form gives 40.31.
    EXPECT_EQ(call("RANDOM", {"0", "100001"}),
              "error 40.32: RANDOM the difference between argument 1 (\"0\") and argument 2 (\"100001\") must not "
              "exceed 100000");
    EXPECT_EQ(call("RANDOM", {"3", "3"}), "3");
    EXPECT_EQ(call("RANDOM", {"-1"}), "error 40.13: RANDOM argument 1 must be zero or positive; found \"-1\"");
    // Both ends of the range are allowed results. An error string would make std::stoi throw,
    // which also fails the test.
    for (int k = 0; k < 50; ++k) {
        int v = std::stoi(call("RANDOM", {"5"}));
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 5);
        v = std::stoi(call("RANDOM", {omitted, "2"}));
        EXPECT_LE(v, 2);
    }
}

TEST(LanguageFunctions, RandomSeedRepeats) {
    // The third argument seeds the generator and the next two calls continue that sequence, so the
    // order of these calls matters: another RANDOM call in between would shift the expected 8 and
    // 4.
    EXPECT_EQ(call("RANDOM", {"1", "10", "7"}), "2");
    EXPECT_EQ(call("RANDOM", {"1", "10"}), "8");
    EXPECT_EQ(call("RANDOM", {"1", "10"}), "4");
    EXPECT_EQ(call("RANDOM", {omitted, omitted, "0"}), "5");
}

// QUALIFY gives an absolute name whether or not the file exists yet.
TEST(LanguageFunctions, QualifyIsAbsolute) {
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    std::string here(cwd);
    std::free(cwd);
    // In the root directory, here + "/y" would otherwise give "//y". The "." row turns the emptied
    // string back into "/".
    if (here == "/") here.clear();
    struct Case {
        const char* name;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"/no/such/file", "/no/such/file"},
             {"/tmp/../tmp", "/tmp"},
             {"/a//b/./c/", "/a/b/c"},
             {"/..", "/"},
             {"/a/../..", "/"},
             {"new file.txt", here + "/new file.txt"},
             {"./x/../y", here + "/y"},
             {".", here.empty() ? "/" : here},
             {"", ""},
         })
        EXPECT_EQ(call("QUALIFY", {c.name}), c.expected) << c.name;
}

TEST(LanguageFunctions, FilesAndSleep) {
    EXPECT_EQ(call("STATE", {TOLMAR_TEST_DATA}), "0");
    EXPECT_EQ(call("STATE", {"/no/such/file/here"}), "1");
    EXPECT_EQ(call("STATE", {""}), "1");
    EXPECT_EQ(call("SLEEP", {"0"}), "");
    EXPECT_EQ(call("SLEEP", {"-1"}), "error 40.13: SLEEP argument 1 must be zero or positive; found \"-1\"");
}

}  // namespace

namespace {

TEST(LanguageFunctions, SourcelineWithoutProgram) {
    EXPECT_EQ(call("SOURCELINE", {}), "0");
    EXPECT_EQ(call("SOURCELINE", {"0"}), "error 40.14: SOURCELINE argument 1 must be positive; found \"0\"");
    EXPECT_EQ(call("SOURCELINE", {"1"}),
              "error 40.34: SOURCELINE argument 1 (\"1\") must be less than or equal to the number of lines in the "
              "program (0)");
}

TEST(LanguageFunctions, SymbolKinds) {
    // A sign is accepted only inside a complete exponent: "1E+3" is a constant, but "1E+" and
    // "1E+3x" are bad, and so is "1..2E+3" with its two periods. A leading period gives a
    // constant, except in the reserved names .RC and .ENDOFLINE.
    struct Case { const char* name; SymbolKind kind; };
    const Case cases[] = {
        {"X", kSymbolVariable},   {"x", kSymbolVariable},    {"A.B.", kSymbolVariable},
        {"!who?", kSymbolVariable}, {"_x#@$", kSymbolVariable}, {"1abc", kSymbolConstant},
        {".x", kSymbolConstant},  {"1E3", kSymbolConstant},  {"1E+3", kSymbolConstant},
        {".5e-2", kSymbolConstant}, {".RC", kSymbolVariable}, {".ENDOFLINE", kSymbolVariable},
        {"", kSymbolBad},         {"a b", kSymbolBad},       {"a+b", kSymbolBad},
        {"1E+", kSymbolBad},      {"1E+3x", kSymbolBad},     {"X+1", kSymbolBad},
        {"1..2E+3", kSymbolBad},  {"'a'", kSymbolBad},
    };
    for (const Case& c : cases) EXPECT_EQ(bif_symbol_kind(c.name), c.kind) << c.name;
}

}  // namespace
