// Every row of the function table that has a fast, piece or text form gives,
// through that form, the handler's answer or declines: run on one table of
// argument lists, each argument given both as a string and, where its text
// is a whole number, as a number held directly (a handler that runs its
// fast form reads strings only).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bif_test_support.h"
#include "engine/value.h"

namespace {

using bif_test::Args;
using bif_test::omitted;

// Argument lists: the ordinary calls, and the edges where a form must
// decline (omitted, negative, zero, not whole, too large, a pad of two
// bytes, one argument too many or too few).
const std::vector<Args> kCalls = {
    {},
    {"abc"},
    {""},
    {omitted},
    {"  the quick  brown fox  "},
    {"12345"},
    {"-7"},
    {std::string("a\tb\nc\vd\fe\rf")},
    {"the quick brown fox", "2"},
    {"the quick brown fox", "4"},
    {"the quick brown fox", "5"},
    {"the quick brown fox", "0"},
    {"the quick brown fox", "-1"},
    {"the quick brown fox", "1.5"},
    {"the quick brown fox", "2.0"},
    {"the quick brown fox", " 3 "},
    {"the quick brown fox", "x"},
    {"the quick brown fox", ""},
    {"the quick brown fox", omitted},
    {omitted, "2"},
    {"the quick brown fox", "2147483647"},
    {"the quick brown fox", "2147483648"},
    {"the quick brown fox", "99999999999"},
    {"the quick brown fox", "2", "2"},
    {"the quick brown fox", "2", "0"},
    {"the quick brown fox", "2", "-1"},
    {"the quick brown fox", "2", omitted},
    {"the quick brown fox", "3", "30"},
    {"the quick brown fox", "30", "3"},
    {"the quick brown fox", "2", "x"},
    {"abc", "6", "*"},
    {"abc", "6", "**"},
    {"abc", "6", ""},
    {"abc", "6", "7"},
    {"abc", "2", "3", "."},
    {"abc", "2", "5", "."},
    {"abc", "2", "5", ".."},
    {"abc", "2", omitted, "."},
    {"abc", "1", "1", "1", "1"},
    {"b", "abcabc"},
    {"b", "abcabc", "3"},
    {"b", "abcabc", "7"},
    {"b", "abcabc", "0"},
    {"", "abc"},
    {"bc", ""},
    {"123", "91234"},
    {"hello", "ab", "el"},
    {"hello", omitted, "el"},
    {"hello", "ab", omitted},
    {"hello", omitted, omitted, "x"},
    {"hello", omitted, omitted, "xy"},
    {"hello", "ABC", "hel", "-"},
    {"hello", "ABC", "hel", "--"},
};

// A whole number written plainly, which the engine holds as a number.
bool plain_whole(const std::string& s) {
    std::size_t k = s[0] == '-' ? 1 : 0;
    if (k == s.size() || s.size() > 18 || (s[k] == '0' && s.size() > k + 1) || (k == 1 && s == "-0")) return false;
    for (; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    return true;
}

std::string describe(const std::string& name, const Args& args) {
    std::string d = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) d += ",";
        d += args[i] ? "'" + *args[i] + "'" : "<omitted>";
    }
    return d + ")";
}

// The argument values of a call; `numbers`: plain whole numbers held as
// numbers rather than as strings.
std::vector<Value> values_of(Interpreter& in, const Args& args, bool numbers) {
    std::vector<Value> v;
    for (const auto& a : args) {
        if (!a) v.emplace_back();
        else if (numbers && plain_whole(*a)) v.push_back(Value::of_int(std::stoll(*a)));
        else v.push_back(val_make(in, *a));
    }
    return v;
}

std::string text_of(const Value& v) {
    IntText scratch;
    return std::string(val_text(v, scratch));
}

// A form's answer against the handler's, which must not be an error.
void agree(const std::string& answer, const std::string& expected, const std::string& what) {
    EXPECT_NE(expected.rfind("error ", 0), 0u) << what << " answers " << answer << " where the handler gives " << expected;
    EXPECT_EQ(answer, expected) << what;
}

// Runs every form of `row` on every call of kCalls; returns how many
// answers the forms gave (not declined).
int check_row(const BifEntry& row) {
    Interpreter& in = bif_test::interp();
    int answered = 0;
    for (const Args& args : kCalls) {
        const std::string expected = bif_test::call(row.name, args);
        const std::string what = describe(row.name, args);
        for (bool numbers : {false, true}) {
            std::vector<Value> argv = values_of(in, args, numbers);
            const int argc = static_cast<int>(argv.size());
            if (row.fast && argc <= kBifFastArgs) {
                Value out;
                if (row.fast(in, argv.data(), argc, out)) {
                    ++answered;
                    agree(text_of(out), expected, what + " (fast form)");
                } else {
                    // the engine runs a fast form first: a call it declines
                    // without an error takes the slow road every time
                    EXPECT_EQ(expected.rfind("error ", 0), 0u) << what << ": the fast form declines a call worth " << expected;
                }
            }
            if (row.piece) {
                std::string_view piece;
                if (row.piece(in, argv.data(), argc, &piece)) {
                    ++answered;
                    agree(std::string(piece), expected, what + " (piece form)");
                }
            }
        }
        if (row.text && args.size() == 1 && args[0]) {
            Value out;
            if (row.text(in, *args[0], out)) {
                ++answered;
                agree(text_of(out), expected, what + " (text form)");
            }
        }
    }
    return answered;
}

TEST(FunctionForms, EveryFormGivesTheHandlersAnswerOrDeclines) {
    for (int k = 0; k < bif_table_size(); ++k) {
        const BifEntry& row = bif_table()[k];
        if (!row.fast && !row.piece && !row.text) continue;
        // the stream functions read and write files: each call changes what
        // the next one answers (their forms are tested on files of their own)
        if (row.family == BifFamily::streamfuncs) continue;
        // a form that declines every call would pass the comparison unseen
        EXPECT_GT(check_row(row), 0) << row.name << ": its forms answer none of the calls";
    }
}

// The engine falls back from a piece or text form to the row's fast form.
TEST(FunctionForms, PieceAndTextFormsHaveAFastForm) {
    for (int k = 0; k < bif_table_size(); ++k) {
        const BifEntry& row = bif_table()[k];
        if (row.piece || row.text) {
            EXPECT_NE(row.fast, nullptr) << row.name;
        }
    }
}

// The word memo keeps the words of the last texts walked: a text that
// changes under the same length must not be answered from the memo.
TEST(FunctionForms, WordMemoFollowsChangedText) {
    Interpreter& in = bif_test::interp();
    const BifEntry& word = *bif_find("WORD");
    std::string a(60, ' '), b(60, ' ');
    a.replace(0, 11, "alpha beta ");
    b.replace(0, 11, "gamma delta");
    for (const std::string& s : {a, b, a}) {
        Value argv[2] = {val_make(in, s), Value::of_int(2)};
        Value out;
        ASSERT_TRUE(word.fast(in, argv, 2, out));
        EXPECT_EQ(text_of(out), bif_test::call("WORD", {s, "2"}));
    }
}

// The memo keeps a reference to the value it walked; a change in place that
// finds that reference the one too many takes it back instead of failing
// (which would make the caller copy the text), and the memo then reads the
// changed text.
TEST(FunctionForms, WordMemoYieldsToChangesInPlace) {
    Interpreter& in = bif_test::interp();
    const BifEntry& word = *bif_find("WORD");
    const std::string s = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    Value v = val_make(in, s);
    auto word_of = [&](std::int64_t k) {
        Value argv[2] = {v, Value::of_int(k)};
        Value out;
        EXPECT_TRUE(word.fast(in, argv, 2, out));
        return text_of(out);
    };
    EXPECT_EQ(word_of(2), "beta");
    std::string_view text = val_cell_text(*v.cell());
    ASSERT_TRUE(val_narrow_in_place(v, text.substr(6), 1));  // (v's reference and the memo's)
    EXPECT_EQ(word_of(2), "gamma");
    EXPECT_EQ(word_of(9), "kappa");
    // a reference held elsewhere is not taken
    Value other = v;
    text = val_cell_text(*v.cell());
    EXPECT_FALSE(val_narrow_in_place(v, text.substr(5), 1));
    EXPECT_EQ(word_of(1), "beta");
}

}  // namespace
