// The string and word functions, called through the function table.
#include <gtest/gtest.h>

#include "bif_test_support.h"

using bif_test::Args;
using bif_test::call;
using bif_test::omitted;

namespace {

// Tests the string, word and bit functions with tables of calls and expected strings. run_table
// makes each call through the function table and compares the outcome; a raised error arrives as
// text too, so error cases fit the same rows as results. An argument can be omitted, which differs
// from passing a null string, and bytes() supplies arguments holding zero or high bytes. Huge
// results, long searches and full 256-byte maps are called directly, outside the tables.
struct Case {
    const char* name;
    Args args;
    std::string expect;
};

// Builds a readable form of the call, such as LEFT('abc','5','.'), to label a failure. EXPECT_EQ
// does not leave the loop, so one wrong row does not hide the rows after it.
void run_table(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string shown = c.name;
        shown += "(";
        for (std::size_t k = 0; k < c.args.size(); ++k) {
            if (k) shown += ",";
            // An omitted argument holds no value and must not be dereferenced. It is shown as
            // nothing between the commas, while a null string is shown as ''.
            shown += c.args[k] ? "'" + *c.args[k] + "'" : "";
        }
        shown += ")";
        EXPECT_EQ(call(c.name, c.args), c.expect) << shown;
    }
}

// Pushes the bytes one at a time because a string built from a plain literal would end at its
// first zero byte. Values above 127 keep their bit pattern through the cast.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

// When padding or cutting is uneven, CENTER puts the odd character on the right: "abc" in 6 gets
// one pad on the left and two on the right, and "abcde" in 2 loses one on the left and two on the
// right, leaving "bc". INSERT and OVERLAY first pad a target that is too short for the position.
// The DELSTR rows with 2147483647 have a start plus length beyond 32 bits. Counts may be written
// in any whole-number form, such as " 2 ", "1.0" or "2E0".
TEST(StringFunctions, Cutting) {
    run_table({
        {"LEFT", {"abc", "2"}, "ab"},
        {"LEFT", {"abc", "0"}, ""},
        {"LEFT", {"abc", "5"}, "abc  "},
        {"LEFT", {"abc", "5", "."}, "abc.."},
        {"RIGHT", {"abc", "5"}, "  abc"},
        {"RIGHT", {"abcde", "2"}, "de"},
        {"RIGHT", {"abc", "0"}, ""},
        {"SUBSTR", {"abc", "2", "4", "."}, "bc.."},
        {"SUBSTR", {"abcdef", "3"}, "cdef"},
        {"SUBSTR", {"abc", "5"}, ""},
        {"SUBSTR", {"abc", "4", "2"}, "  "},
        {"SUBSTR", {"abc", "1", "0"}, ""},
        {"SUBSTR", {"abc", " 2 ", "1.0"}, "b"},
        {"SUBSTR", {"abc", "2E0", "1"}, "b"},
        {"DELSTR", {"abcdef", "3"}, "ab"},
        {"DELSTR", {"abcdef", "3", "2"}, "abef"},
        {"DELSTR", {"abc", "5"}, "abc"},
        {"DELSTR", {"abc", "2147483647", "2147483647"}, "abc"},
        {"DELSTR", {"abc", "2", "2147483647"}, "a"},
        {"CENTER", {"abc", "6", "*"}, "*abc**"},
        {"CENTER", {"abcde", "2"}, "bc"},
        {"CENTRE", {"abc", "7", "-"}, "--abc--"},
        {"CENTER", {"abc", "0"}, ""},
        {"CENTER", {"abcd", "3"}, "abc"},
        {"INSERT", {"xy", "abc", "5", omitted, "."}, "abc..xy"},
        {"INSERT", {"xy", "abc"}, "xyabc"},
        {"INSERT", {"xy", "abc", "1"}, "axybc"},
        {"INSERT", {"xy", "abc", "1", "4", "-"}, "axy--bc"},
        {"INSERT", {"xyz", "abc", "3", "1"}, "abcx"},
        {"OVERLAY", {"xy", "abc", "5"}, "abc xy"},
        {"OVERLAY", {"xy", "abcdef"}, "xycdef"},
        {"OVERLAY", {"xy", "abcdef", "3", "1"}, "abxdef"},
        {"OVERLAY", {"xy", "abcdef", "3", "4", "."}, "abxy.."},
        {"OVERLAY", {"xy", "abcdefgh", "3", "4", "."}, "abxy..gh"},
        {"OVERLAY", {"xy", "ab", "2", "3"}, "axy "},
        {"COPIES", {"ab", "3"}, "ababab"},
        {"COPIES", {"xyz", "1"}, "xyz"},
        {"COPIES", {"abc", "5"}, "abcabcabcabcabc"},
        {"COPIES", {"a", "11"}, "aaaaaaaaaaa"},
        {"COPIES", {"ab", "0"}, ""},
        {"COPIES", {"", "1000"}, ""},
        {"REVERSE", {"abc"}, "cba"},
        {"REVERSE", {""}, ""},
        {"LENGTH", {"abc"}, "3"},
        {"LENGTH", {""}, "0"},
        {"LENGTH", {bytes({0, 0})}, "2"},
    });
}

// Only the first letter of the STRIP option counts, in either case, so "both" works as B. Tabs are
// not blanks here: both functions leave them in place, though WORDS treats them as separators.
TEST(StringFunctions, StripAndSpace) {
    run_table({
        {"STRIP", {"  a  ", "L"}, "a  "},
        {"STRIP", {"  a  ", "t"}, "  a"},
        {"STRIP", {"  a  "}, "a"},
        {"STRIP", {"  a  ", "both"}, "a"},
        {"STRIP", {"xxaxx", omitted, "x"}, "a"},
        {"STRIP", {"\ta\t"}, "\ta\t"},
        {"STRIP", {"   "}, ""},
        {"SPACE", {" a   b "}, "a b"},
        {"SPACE", {" a   b ", "2", "-"}, "a--b"},
        {"SPACE", {"a  b", "0"}, "ab"},
        {"SPACE", {"a\tb c"}, "a\tb c"},
        {"SPACE", {"   "}, ""},
        {"SPACE", {"abc", "3"}, "abc"},
    });
}

// POS and LASTPOS take the needle first, INDEX takes it second. The LASTPOS start limits where a
// match may end: "bc" in "abcbc" from 4 gives 2, since the match at 4 would reach 5. COUNTSTR and
// CHANGESTR do not overlap matches, so "aaaaa" holds two of "aa" and one "a" is left over. With an
// empty reference, VERIFY returns the start position for N and 0 for M.
TEST(StringFunctions, Searching) {
    run_table({
        {"POS", {"b", "abcb"}, "2"},
        {"POS", {"b", "abcb", "3"}, "4"},
        {"POS", {"", "abc"}, "0"},
        {"POS", {"c", "abc", "4"}, "0"},
        {"POS", {"x", ""}, "0"},
        {"POS", {"abcd", "abc"}, "0"},
        {"POS", {"aab", "aaaab"}, "3"},
        {"INDEX", {"abcb", "b", "3"}, "4"},
        {"LASTPOS", {"b", "abcb"}, "4"},
        {"LASTPOS", {"b", "abcb", "3"}, "2"},
        {"LASTPOS", {"bc", "abcbc", "4"}, "2"},
        {"LASTPOS", {"bc", "abcbc", "99"}, "4"},
        {"LASTPOS", {"", "abc"}, "0"},
        {"LASTPOS", {"abc", "ab"}, "0"},
        {"LASTPOS", {"aba", "abababa"}, "5"},
        {"LASTPOS", {"aab", "aabaab"}, "4"},
        {"COUNTSTR", {"aa", "aaaa"}, "2"},
        {"COUNTSTR", {"aa", "aaa"}, "1"},
        {"COUNTSTR", {"", "abc"}, "0"},
        {"COUNTSTR", {"x", ""}, "0"},
        {"CHANGESTR", {"", "abc", "x"}, "abc"},
        {"CHANGESTR", {"b", "abcb", "XY"}, "aXYcXY"},
        {"CHANGESTR", {"aa", "aaaaa", "b"}, "bba"},
        {"CHANGESTR", {"abc", "ab", "x"}, "ab"},
        {"CHANGESTR", {"a", "banana", ""}, "bnn"},
        {"VERIFY", {"123", "0123456789"}, "0"},
        {"VERIFY", {"12a3", "0123456789"}, "3"},
        {"VERIFY", {"12a3", "abc", "M"}, "3"},
        {"VERIFY", {"12a3", "abc", "match"}, "3"},
        {"VERIFY", {"abc", "", "N"}, "1"},
        {"VERIFY", {"abc", "", "N", "2"}, "2"},
        {"VERIFY", {"abc", "", "M"}, "0"},
        {"VERIFY", {"abc", "b", "N", "4"}, "0"},
        {"VERIFY", {"aab", "a", omitted, "2"}, "3"},
        {"COMPARE", {"abc", "abc  "}, "0"},
        {"COMPARE", {"abc", "abd"}, "3"},
        {"COMPARE", {"abc", "ab"}, "3"},
        {"COMPARE", {"ab--", "ab", "-"}, "0"},
        {"COMPARE", {"", ""}, "0"},
        {"ABBREV", {"PRINT", "PRI"}, "1"},
        {"ABBREV", {"PRINT", "PRI", "4"}, "0"},
        {"ABBREV", {"PRINT", "PRU"}, "0"},
        {"ABBREV", {"PRINT", ""}, "1"},
        {"ABBREV", {"PRINT", "", "1"}, "0"},
        {"ABBREV", {"PR", "PRINT"}, "0"},
        {"ABBREV", {"PRINT", "PRINT", "0"}, "1"},
    });
}

// Without either table the text is uppercased, even when a pad is given. With tables, the first
// occurrence in the input table wins: for "aa" to "xy", a becomes x and the y is never used. Input
// characters beyond the end of the output table become the pad, a blank by default.
TEST(StringFunctions, Translate) {
    run_table({
        {"TRANSLATE", {"abc"}, "ABC"},
        {"TRANSLATE", {"abc", "xy", "ab"}, "xyc"},
        {"TRANSLATE", {"abc", omitted, "b", "*"}, "a*c"},
        {"TRANSLATE", {"abc", omitted, omitted, "*"}, "ABC"},
        {"TRANSLATE", {"abc", omitted, omitted, omitted}, "ABC"},
        {"TRANSLATE", {"abca", "xy", "aa"}, "xbcx"},
        {"TRANSLATE", {"abc", "x", "abc"}, "x  "},
        {"TRANSLATE", {"abc", "x", "abc", "."}, "x.."},
        {"TRANSLATE", {bytes({0}), "x"}, "x"},
        {"TRANSLATE", {bytes({1}), "x"}, " "},
    });
    // The output table alone maps each byte by its value.
    std::string all;
    // The table holds each byte value at its own position, so the translation must return its
    // input unchanged, zero and high bytes included.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    EXPECT_EQ(call("TRANSLATE", {all, all}), all);
}

// A LOWER length that runs past the end pads the result: from 3 for 4 in "ABC" gives "c" and three
// pads. XRANGE wraps after 0xFF, so FE to 01 is four bytes.
TEST(StringFunctions, LowerAndXrange) {
    run_table({
        {"LOWER", {"ABCDEF", "3"}, "ABcdef"},
        {"LOWER", {"ABC", "1", "5", "*"}, "abc**"},
        {"LOWER", {"ABC", "3", "4", "*"}, "ABc***"},
        {"LOWER", {"ABC"}, "abc"},
        {"LOWER", {"ABC", "5"}, "ABC"},
        {"LOWER", {"ABC", "2", "0"}, "ABC"},
        {"LOWER", {"ABC", "2", "1"}, "AbC"},
        {"XRANGE", {"a", "c"}, "abc"},
        {"XRANGE", {bytes({0xFE}), bytes({0x01})}, bytes({0xFE, 0xFF, 0x00, 0x01})},
        {"XRANGE", {"a", "a"}, "a"},
    });
    std::string all = call("XRANGE", {});
    // Must be an ASSERT, because the loop below indexes 256 bytes.
    ASSERT_EQ(all.size(), 256u);
    // The cast is needed where char is signed: byte 0x80 would otherwise compare as -128.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(static_cast<unsigned char>(all[c]), c);
}

// Without a pad, the tail of the longer string passes through unchanged, whichever argument is
// longer. With a pad, it is combined with the pad: the second byte FF AND 0F gives 0F.
TEST(StringFunctions, BitFunctions) {
    run_table({
        {"BITAND", {bytes({0x12})}, bytes({0x12})},
        {"BITOR", {bytes({0x15}), bytes({0x24})}, bytes({0x35})},
        {"BITXOR", {bytes({0x11, 0x11}), bytes({0x22}), bytes({0x33})}, bytes({0x33, 0x22})},
        {"BITAND", {bytes({0xFF, 0x0F}), bytes({0xF0})}, bytes({0xF0, 0x0F})},
        {"BITAND", {bytes({0xF0}), bytes({0xFF, 0x0F})}, bytes({0xF0, 0x0F})},
        {"BITAND", {bytes({0xFF, 0xFF}), bytes({0xF0}), bytes({0x0F})}, bytes({0xF0, 0x0F})},
        {"BITOR", {"", ""}, ""},
    });
}

// A word that does not exist gives 0 or a null string, not an error. SUBWORD keeps the blanks
// between its words but drops those at the outer ends. DELWORD removes the blanks after the
// deleted words and keeps those before them, so deleting words 2 and 3 of "Now is the time" leaves
// "Now time".
TEST(WordFunctions, Counting) {
    run_table({
        {"WORDS", {"  "}, "0"},
        {"WORDS", {" a b "}, "2"},
        {"WORDS", {"a\tb\nc"}, "3"},
        {"WORD", {"a b", "3"}, ""},
        {"WORD", {"  now  is the", "2"}, "is"},
        {"WORDINDEX", {"  abc def", "2"}, "7"},
        {"WORDINDEX", {"  abc def", "3"}, "0"},
        {"WORDLENGTH", {"  abc defg", "2"}, "4"},
        {"WORDLENGTH", {"abc", "2"}, "0"},
        {"SUBWORD", {"Now is  the time ", "2", "2"}, "is  the"},
        {"SUBWORD", {"Now is  the time ", "2"}, "is  the time"},
        {"SUBWORD", {"a b", "3"}, ""},
        {"SUBWORD", {"a b c", "2", "0"}, ""},
        {"SUBWORD", {"a b c", "2", "99"}, "b c"},
        {"DELWORD", {"Now is the time", "2"}, "Now "},
        {"DELWORD", {"Now is the time", "2", "2"}, "Now time"},
        {"DELWORD", {"Now is the time", "5"}, "Now is the time"},
        {"DELWORD", {"Now is the time ", "3", "1"}, "Now is time "},
        {"DELWORD", {"Now is the time", "1", "0"}, "Now is the time"},
        {"DELWORD", {"Now is the time", "4", "9"}, "Now is the "},
    });
}

// Whole words are compared, so "bl" does not match "blue", and the number of blanks between words
// does not matter. Finding "a b" in "a a b" needs a fresh try at word 2 after the partial match at
// word 1. FIND takes the phrase second.
TEST(WordFunctions, PhraseSearch) {
    run_table({
        {"WORDPOS", {"the  blue", "the blue sky"}, "1"},
        {"WORDPOS", {"a    b", "x a b"}, "2"},
        {"WORDPOS", {"blue sk", "the blue sky"}, "0"},
        {"WORDPOS", {"", "a"}, "0"},
        {"WORDPOS", {"   ", "a"}, "0"},
        {"WORDPOS", {"sky", "the blue sky", "4"}, "0"},
        {"WORDPOS", {"sky", "the blue sky", "3"}, "3"},
        {"WORDPOS", {" blue ", "the blue sky"}, "2"},
        {"WORDPOS", {"a b", "a a b"}, "2"},
        {"WORDPOS", {"bl", "the blue"}, "0"},
        {"FIND", {"the blue sky", "blue sky"}, "2"},
        {"FIND", {"the blue sky", "sky", "4"}, "0"},
    });
}

// The words are first joined by single blanks, then cut to the width or widened. Extra pads go to
// the leftmost gaps: "a b c d e" is 9 long, so width 12 adds one pad to each of the first three
// gaps. Cutting to 9 leaves "The blue " with its trailing blank, and the gap is not widened.
TEST(WordFunctions, Justify) {
    run_table({
        {"JUSTIFY", {"The blue sky", "14"}, "The  blue  sky"},
        {"JUSTIFY", {"The blue sky", "8"}, "The blue"},
        {"JUSTIFY", {"The blue sky", "9"}, "The blue "},
        {"JUSTIFY", {"The blue sky", "13"}, "The  blue sky"},
        {"JUSTIFY", {"  The   blue sky  ", "12"}, "The blue sky"},
        {"JUSTIFY", {"abc", "5", "."}, "abc.."},
        {"JUSTIFY", {"a b c d e", "12", "-"}, "a--b--c--d-e"},
        {"JUSTIFY", {"", "3"}, "   "},
        {"JUSTIFY", {"a b", "0"}, ""},
    });
}

// An omitted argument still counts towards the maximum, as in LENGTH("a",), but does not satisfy
// the minimum, as in SUBSTR. 2147483648 is one more than a signed 32-bit integer holds and is
// reported as not whole. A null option has its own message, 40.21, not the one for a wrong letter.
TEST(StringFunctions, ArgumentErrors) {
    run_table({
        {"SUBSTR", {"abc", omitted, "2"},
         "error 40.3: Not enough arguments in invocation of \"SUBSTR\"; minimum expected is 2"},
        {"LEFT", {"abc"}, "error 40.3: Not enough arguments in invocation of \"LEFT\"; minimum expected is 2"},
        {"LENGTH", {"a", "b"}, "error 40.4: Too many arguments in invocation of \"LENGTH\"; maximum expected is 1"},
        {"LENGTH", {"a", omitted}, "error 40.4: Too many arguments in invocation of \"LENGTH\"; maximum expected is 1"},
        {"LEFT", {"abc", "-1"}, "error 40.13: LEFT argument 2 must be zero or positive; found \"-1\""},
        {"LEFT", {"abc", "x"}, "error 40.12: LEFT argument 2 must be a whole number; found \"x\""},
        {"LEFT", {"abc", "1.5"}, "error 40.12: LEFT argument 2 must be a whole number; found \"1.5\""},
        {"LEFT", {"abc", "2147483648"},
         "error 40.12: LEFT argument 2 must be a whole number; found \"2147483648\""},
        {"LEFT", {"abc", ""}, "error 40.12: LEFT argument 2 must be a whole number; found \"\""},
        {"SUBSTR", {"abc", "0"}, "error 40.14: SUBSTR argument 2 must be positive; found \"0\""},
        {"LEFT", {"abc", "2", "ab"}, "error 40.23: LEFT argument 3 must be a single character; found \"ab\""},
        {"LEFT", {"abc", "2", ""}, "error 40.23: LEFT argument 3 must be a single character; found \"\""},
        {"STRIP", {"x", "Q"}, "error 40.28: STRIP argument 2, option must start with one of \"LTB\"; found \"Q\""},
        {"STRIP", {"x", ""}, "error 40.21: STRIP argument 2 must not be null"},
        {"VERIFY", {"x", "y", "z"}, "error 40.28: VERIFY argument 3, option must start with one of \"MN\"; found \"z\""},
        {"POS", {"a", "b", "0"}, "error 40.14: POS argument 3 must be positive; found \"0\""},
        {"XRANGE", {"ab"}, "error 40.23: XRANGE argument 1 must be a single character; found \"ab\""},
        {"BITAND", {"a", "b", "cd"}, "error 40.23: BITAND argument 3 must be a single character; found \"cd\""},
        {"TRANSLATE", {"a", omitted, omitted, "xx"},
         "error 40.23: TRANSLATE argument 4 must be a single character; found \"xx\""},
        // FIND and INDEX check their own counts, then report as the function they use.
        {"FIND", {"a"}, "error 40.3: Not enough arguments in invocation of \"FIND\"; minimum expected is 2"},
        {"FIND", {"a", "b", "0"}, "error 40.14: WORDPOS argument 3 must be positive; found \"0\""},
        {"INDEX", {"a", "b", "x"}, "error 40.12: POS argument 3 must be a whole number; found \"x\""},
        {"XRANGE", {"a", "b", "c"}, "error 40.4: Too many arguments in invocation of \"XRANGE\"; maximum expected is 2"},
    });
}

TEST(StringFunctions, HugeResultsRaiseResourceError) {
    // The counts themselves are valid whole numbers; it is the size of the result that fails. Here
    // two bytes times 2000000000 is 4000000000, beyond a signed 32-bit length.
    EXPECT_EQ(call("COPIES", {"ab", "2000000000"}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("SPACE", {"a b c", "2000000000"}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("OVERLAY", {"a", "b", "2147483647", "2147483647"}), "error 5.0: System resources exhausted");
    // No single argument is out of range: 100 matches, each replaced by 30000000 bytes, make
    // 3000000000.
    EXPECT_EQ(call("CHANGESTR", {"a", std::string(100, 'a'), std::string(30000000, 'b')}),
              "error 5.0: System resources exhausted");
    // (written once as their fast forms, which decline here)
    EXPECT_EQ(call("LEFT", {"a", "2147483640"}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("RIGHT", {"a", "2147483640", "."}), "error 5.0: System resources exhausted");
    EXPECT_EQ(call("SUBSTR", {"abc", "2", "2147483640"}), "error 5.0: System resources exhausted");
}

// A search whose naive form is quadratic stays fast on long inputs.
TEST(StringFunctions, SearchesAreLinear) {
    std::string hay(1 << 20, 'a');
    std::string needle(1 << 12, 'a');
    // The needle is 4095 times "a" and then "b". Compared from the front, it would match 4095
    // characters at each of about a million positions before failing, over four billion
    // comparisons.
    needle.back() = 'b';
    EXPECT_EQ(call("POS", {needle, hay}), "0");
    EXPECT_EQ(call("LASTPOS", {needle, hay}), "0");
    EXPECT_EQ(call("COUNTSTR", {needle, hay}), "0");
    // The only "b" now ends the text, so the needle fits in exactly one place: 1048577 - 4096 + 1
    // = 1044482, for both search directions.
    hay += "b";
    EXPECT_EQ(call("POS", {needle, hay}), std::to_string(hay.size() - needle.size() + 1));
    EXPECT_EQ(call("LASTPOS", {needle, hay}), std::to_string(hay.size() - needle.size() + 1));
}

}  // namespace
