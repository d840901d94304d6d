// The function table: order, lookup, option gates and the shared
// converters.
#include <gtest/gtest.h>

#include <cstring>

#include "bif_test_support.h"

using bif_test::call;
using bif_test::omitted;

namespace {

// Compares row addresses, not names, so two rows with the same name would fail here: the lookup
// can return just one of them.
TEST(FunctionTable, EveryRowIsFound) {
    for (int k = 0; k < bif_table_size(); ++k)
        EXPECT_EQ(bif_find(bif_table()[k].name), &bif_table()[k]) << bif_table()[k].name;
}

TEST(FunctionTable, LookupIsExact) {
    EXPECT_NE(bif_find("LENGTH"), nullptr);
    EXPECT_EQ(bif_find("length"), nullptr);
    EXPECT_EQ(bif_find("LENGT"), nullptr);
    EXPECT_EQ(bif_find("LENGTHS"), nullptr);
    EXPECT_EQ(bif_find(""), nullptr);
    // The explicit length 4 makes the trailing NUL part of the name. A comparison that stopped at
    // the NUL would wrongly match ABS.
    EXPECT_EQ(bif_find(std::string_view("ABS\0", 4)), nullptr);
    // Alternative spellings have rows of their own and share a handler.
    EXPECT_EQ(bif_find("CENTRE")->handler, bif_find("CENTER")->handler);
    EXPECT_EQ(bif_find("CHDIR")->handler, bif_find("CD")->handler);
}

TEST(FunctionTable, OptionGates) {
    std::uint32_t dflt = opt_builtin_word();
    std::uint32_t word = dflt;
    EXPECT_EQ(call("LOWER", {"A"}, word), "a");
    // opt_apply changes the word passed to it, here a local copy, so dflt stays usable as the
    // starting point of the later cases.
    opt_apply(bif_test::interp(), word, "NOTOLMAR_BIFS");
    EXPECT_EQ(call("LOWER", {"A"}, word), "(not found)");
    EXPECT_EQ(call("LENGTH", {"A"}, word), "1");

    // STRICT_ANSI rejects extension functions even while they are enabled.
    word = dflt;
    // Unlike the switched-off group above, the name still resolves to a row here and the refusal
    // is a raised error, not "(not found)".
    opt_apply(bif_test::interp(), word, "STRICT_ANSI");
    EXPECT_EQ(call("LOWER", {"A"}, word), "error 90.1: [LOWER is a Tolmar extension BIF]");
    EXPECT_EQ(call("LENGTH", {"A"}, word), "1");

    // ARexx functions are off by default; switched on they resolve.
    EXPECT_EQ(call("HASH", {"a"}, dflt), "(not found)");
    word = dflt;
    // The option name is given in lower case here, so opt_apply must accept either case.
    opt_apply(bif_test::interp(), word, "arexx_bifs");
    EXPECT_NE(call("HASH", {"a"}, word), "(not found)");

    // Buffer functions have one option each.
    word = dflt;
    opt_apply(bif_test::interp(), word, "NOMAKEBUF_BIF");
    EXPECT_EQ(bif_resolve(bif_test::interp(), "MAKEBUF", word, nullptr), nullptr);
    EXPECT_NE(bif_resolve(bif_test::interp(), "DROPBUF", word, nullptr), nullptr);
}

// The flag tells the caller whether it may keep the resolved row. A row behind an option may be
// kept only under CACHEEXT, since a later option change could make the name resolve differently.
TEST(FunctionTable, RememberOnlyUngatedOrUnderCacheext) {
    Interpreter& in = bif_test::interp();
    std::uint32_t word = opt_builtin_word();
    bool remember = false;
    ASSERT_NE(bif_resolve(in, "LENGTH", word, &remember), nullptr);
    EXPECT_TRUE(remember);
    // remember is still true from the LENGTH lookup, so this also checks that bif_resolve stores
    // false and does not merely leave the flag alone.
    ASSERT_NE(bif_resolve(in, "LOWER", word, &remember), nullptr);
    EXPECT_FALSE(remember);
    opt_apply(in, word, "CACHEEXT");
    ASSERT_NE(bif_resolve(in, "LOWER", word, &remember), nullptr);
    EXPECT_TRUE(remember);
}

TEST(FunctionTable, NameInProgress) {
    EXPECT_STREQ(bif_name_in_progress(bif_test::interp()), "(internal)");
}

TEST(Converters, WholeNumbers) {
    Interpreter& in = bif_test::interp();
    struct Case { const char* text; bool whole; std::int32_t value; };
    // The value decides, not the spelling: 1200E-2 is 12.00 and passes, while 12e-1 is 1.2 and
    // fails. The range is symmetric, so -2147483648 is refused although it fits an int32_t. Zero
    // passes with a huge exponent.
    const Case cases[] = {
        {"0", true, 0},          {"12", true, 12},         {" 12 ", true, 12},
        {"+12", true, 12},       {"- 12", true, -12},      {"12.000", true, 12},
        {"1.2E1", true, 12},     {"1200E-2", true, 12},    {".5E1", true, 5},
        {"5.", true, 5},         {"0.0", true, 0},         {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"-2147483648", false, 0},             {"0000000000012", true, 12},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"1.5", false, 0},
        {"", false, 0},          {" ", false, 0},          {"-", false, 0},
        {"1E", false, 0},        {"E1", false, 0},         {".", false, 0},
        {"1e1000000000", false, 0}, {"1 2", false, 0},     {"0x10", false, 0},
        {"1E10", false, 0},      {"0E999999999", true, 0}, {"12e-1", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a parse that reports success without storing a result is caught.
        std::int32_t v = 99;
        EXPECT_EQ(bif_parse_whole(in, c.text, &v) == kWholeOk, c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Converters, ErrorNumbersAndOptionLetters) {
    // ERRORTEXT's converter.
    Interpreter& in = bif_test::interp();
    EXPECT_EQ(bif_error_number(in, "40", "ERRORTEXT", 1), 40);
    // Option letters: extension letters and STRICT_ANSI.
    ArgumentList list;
    // The list takes raw pointers from these two, so they stay in named variables for as long as
    // the list is used.
    StrPtr x = str_make(in, "qrs"), a = str_make(in, "alphanumeric");
    list.push_borrowed(x.get());
    list.push_borrowed(a.get());
    list.name = "DATATYPE";
    // interp() has installed the hook that throws Raised, so FAIL() is reached only if the bad
    // letter is accepted.
    try {
        bif_option(in, list, 1, "ABLMNSUWX");
        FAIL();
    } catch (const bif_test::Raised& e) {
        EXPECT_EQ(e.detail, "DATATYPE argument 1, option must start with one of \"ABLMNSUWX\"; found \"qrs\"");
    }
    // Only the first letter counts, in either case: "alphanumeric" gives 'A'.
    EXPECT_EQ(bif_option(in, list, 2, "ABLMNSUWX"), 'A');
    EXPECT_EQ(bif_option(in, list, 1, "AB", "Q"), 'Q');
    try {
        // Without STRICT_ANSI the message joins both letter sets, "NS" and "RT", into "NSRT".
        bif_option(in, list, 2, "NS", "RT");
        FAIL();
    } catch (const bif_test::Raised& e) {
        EXPECT_EQ(e.detail, "DATATYPE argument 2, option must start with one of \"NSRT\"; found \"alphanumeric\"");
    }
    list.options = opt_bit(OPT_STRICT_ANSI);
    try {
        bif_option(in, list, 1, "AB", "Q");
        FAIL();
    } catch (const bif_test::Raised& e) {
        // Number and subnumber are checked as one value: 90.3 gives 90 * 1000 + 3.
        EXPECT_EQ(e.number * 1000 + e.subnumber, 90003);
        EXPECT_EQ(e.detail,
                  "[DATATYPE argument 1, option must start with one of \"AB\" with \"OPTIONS STRICT_ANSI\"; "
                  "found \"qrs\"; a Tolmar extension]");
    }
    try {
        // 'A' is in neither set, so even under STRICT_ANSI this is the ordinary option message,
        // now listing the standard letters alone.
        bif_option(in, list, 2, "NS", "RT");
        FAIL();
    } catch (const bif_test::Raised& e) {
        EXPECT_EQ(e.detail, "DATATYPE argument 2, option must start with one of \"NS\"; found \"alphanumeric\"");
    }
}

// A number outside the range and a text that is no number raise different messages.
TEST(Converters, ErrorNumberRange) {
    Interpreter& in = bif_test::interp();
    try {
        bif_error_number(in, "-1", "ERRORTEXT", 1);
        FAIL();
    } catch (const bif_test::Raised& e) {
        EXPECT_EQ(e.detail,
                  "ERRORTEXT argument 1, must have an integer part in the range 0:90 and a decimal part no "
                  "larger than .9; found \"-1\"");
    }
    try {
        bif_error_number(in, "x", "ERRORTEXT", 1);
        FAIL();
    } catch (const bif_test::Raised& e) {
        EXPECT_EQ(e.detail, "ERRORTEXT argument 1 must be a number; found \"x\"");
    }
}

TEST(Converters, IntegerText) {
    Interpreter& in = bif_test::interp();
    EXPECT_EQ(bif_int_string(in, 0).view(), "0");
    // The lowest 32-bit value can be written as text, although bif_parse_whole refuses to read it.
    EXPECT_EQ(bif_int_string(in, -2147483648LL).view(), "-2147483648");
    EXPECT_EQ(bif_int_string(in, 1234567).view(), "1234567");
}

}  // namespace
