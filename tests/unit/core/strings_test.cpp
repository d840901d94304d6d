// The string operations, the temporary ring, case tables, hashing, splitting.
#include "core/strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <set>
#include <string>

#include "core/interp_state.h"
#include "core/memory.h"

namespace {

using namespace std::string_literals;

// The tests depend on interp_startup() handing back the same interpreter on each call: StringToC,
// for one, reads ring state that earlier calls through I() left behind.
Interpreter& I() { return interp_startup(); }
StrPtr S(std::string_view t) { return str_make(I(), t); }

// Every operation that makes or extends a string, with the resulting
// bytes and capacity rule. Embedded NULs must survive.
TEST(StringOps, Table) {
    // Both sources are shared by many rows and are passed by reference, so an operation that
    // altered them would upset later rows. The rows that extend a string start from a fresh S() or
    // a null StrPtr instead.
    StrPtr abc = S("abc");
    StrPtr nul = S("a\0b"s);
    struct Case {
        const char* what;
        StrPtr got;
        std::string want;
        int max;  // -1: at least len
    };
    // A plain copy has a capacity equal to its length, while the _nul forms count one byte more:
    // "hi" gives 3. Counts and offsets are clamped to the source. For cat_part with n 5 and offset
    // 1, only two bytes of "abc" remain, so "bc" is added; a negative offset acts as 0.
    Case cases[] = {
        {"make", S("x\0y"s), "x\0y"s, 3},
        {"from_c", str_from_c(I(), "hello"), "hello", 5},
        {"from_c null", str_from_c(I(), nullptr), "", 0},
        {"from_c_nul", str_from_c_nul(I(), "hi"), "hi", 3},
        {"dup", str_dup(I(), *nul), "a\0b"s, 3},
        {"dup_nul", str_dup_nul(I(), *abc), "abc", 4},
        {"prefix", str_prefix(I(), *abc, 2), "ab", 2},
        {"prefix past end", str_prefix(I(), *abc, 99), "abc", 3},
        {"prefix negative", str_prefix(I(), *abc, -5), "", 0},
        {"substr", str_substr(I(), *abc, 1, 1), "b", 1},
        {"substr past end", str_substr(I(), *abc, 2, 50), "c", 1},
        {"substr offset past end", str_substr(I(), *abc, 7, 2), "", 0},
        {"substr negative offset", str_substr(I(), *abc, -3, 2), "ab", 2},
        {"cat", str_cat(I(), S("ab"), *nul), "aba\0b"s, -1},
        {"cat view", str_cat(I(), S("ab"), "cd"), "abcd", -1},
        {"cat into null", str_cat(I(), StrPtr(), "cd"), "cd", -1},
        {"cat_n", str_cat_n(I(), S("x"), *abc, 2), "xab", -1},
        {"cat_n beyond", str_cat_n(I(), S("x"), *abc, 10), "xabc", -1},
        {"cat_part", str_cat_part(I(), S("x"), *abc, 5, 1), "xbc", -1},
        {"cat_part offset beyond", str_cat_part(I(), S("x"), *abc, 5, 9), "x", -1},
        {"cat_part negative n", str_cat_part(I(), S("x"), *abc, -1, 0), "x", -1},
        {"cat_c", str_cat_c(I(), S("x"), "yz"), "xyz", -1},
        {"cat_c_n", str_cat_c_n(I(), S("x"), "yz", 1), "xy", -1},
        {"cat_c_n beyond", str_cat_c_n(I(), S("x"), "yz", 9), "xyz", -1},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.got) << c.what;
        // The view carries its length into std::string, so bytes after an embedded NUL are
        // compared too.
        EXPECT_EQ(std::string(c.got.view()), c.want) << c.what;
        if (c.max >= 0) {
            EXPECT_EQ(c.got->max, c.max) << c.what;
        }
        EXPECT_LE(c.got->len, c.got->max) << c.what;
    }
    // These indexes name the from_c_nul and dup_nul rows by position; a row inserted above them
    // must shift both numbers.
    EXPECT_EQ(cases[3].got->value[2], '\0');  // from_c_nul keeps the NUL
    EXPECT_EQ(cases[5].got->value[3], '\0');  // dup_nul stores one
}

TEST(StringOps, EnsureKeepsOrReplaces) {
    StrPtr s(pool_get_string(I(), 10));
    s = str_cat(I(), std::move(s), "abc");
    CountedString* before = s.get();
    // The 8 is a total capacity, not extra room: three bytes are already held, and 3 + 8 would not
    // fit in 10.
    s = str_ensure(I(), std::move(s), 8);
    EXPECT_EQ(s.get(), before);  // capacity sufficed
    s = str_ensure(I(), std::move(s), 100);
    EXPECT_GE(s->max, 100);
    EXPECT_EQ(s.view(), "abc");
}

TEST(StringOps, CatOfItselfAcrossReallocation) {
    // A made string has no spare room, so appending four bytes to "abcd" has to grow it. The
    // length then goes from 4 to 8 to 16.
    StrPtr s = S("abcd");
    CountedString& self = *s;
    s = str_cat(I(), std::move(s), self);  // the source is released by the growth
    s = str_cat(I(), std::move(s), *s);
    EXPECT_EQ(s.view(), "abcdabcdabcdabcd");
}

TEST(StringOps, CatBeyondTheLimitIsError5) {
    StrPtr s(pool_get_string(I(), 4));
    s->len = 4;
    // Claims the largest permitted length with only its small value array behind it. Added to the
    // four bytes in s, the sum passes the limit without a buffer of that size being needed.
    CountedString fake{static_cast<std::int32_t>(kMaxStringLength), static_cast<std::int32_t>(kMaxStringLength), {0}};
    EXPECT_ANY_THROW(str_cat(I(), std::move(s), fake));  // no bytes are read before the check
}

TEST(StringCompare, Table) {
    struct Case {
        std::string a, b;
        int cmp, cmp_ci;
        std::int64_t n;
        int ncmp, ncmp_ci;
    };
    // The case-blind calls tell only equal (0) from different (1). str_ncmp returns the byte
    // difference, such as 'A' - 'a' = -32. For unequal lengths str_cmp gives 1 in both directions,
    // as "ab" and "abc" show, so its result cannot be used to sort.
    const Case cases[] = {
        {"abc", "abc", 0, 0, 3, 0, 0},
        {"abc", "abd", -1, 1, 3, 'c' - 'd', 1},
        {"abd", "abc", 1, 1, 2, 0, 0},
        {"ab", "abc", 1, 1, 3, 1, 1},     // only the lengths differ
        {"abc", "ab", 1, 1, 2, 0, 0},     // within n bytes equal
        {"ABC", "abc", -1, 0, 3, 'A' - 'a', 0},
        {"\xff", "a", 1, 1, 1, 0xff - 'a', 1},  // bytes compare unsigned
        {"", "", 0, 0, 5, 0, 0},
        {"a\0b"s, "a\0c"s, -1, 1, 3, 'b' - 'c', 1},
    };
    for (const Case& c : cases) {
        StrPtr a = S(c.a), b = S(c.b);
        EXPECT_EQ(str_cmp(*a, *b), c.cmp) << c.a << " vs " << c.b;
        EXPECT_EQ(str_cmp_ci(*a, *b), c.cmp_ci) << c.a << " vs " << c.b;
        EXPECT_EQ(str_ncmp(*a, *b, c.n), c.ncmp) << c.a << " vs " << c.b;
        EXPECT_EQ(str_ncmp_ci(*a, *b, c.n), c.ncmp_ci) << c.a << " vs " << c.b;
    }
}

TEST(StringInPlace, CaseAndStrip) {
    StrPtr s = S("Hello, World 9\xe9");
    EXPECT_EQ(str_upper(*s).view(), "HELLO, WORLD 9\xe9");
    // Works on the bytes that str_upper has just changed in place. The byte 0xe9 survives both
    // calls because the C locale has no case pair for it.
    EXPECT_EQ(str_lower(*s).view(), "hello, world 9\xe9");
    struct Case {
        std::string in;
        int which;
        std::string out;
    };
    // Only the ends are stripped, so the inner blank stays. In the all-blank rows the scan must
    // stop at the end of the string, and an empty input stays empty.
    const Case cases[] = {
        {"  a b  ", kStripBoth, "a b"},
        {"  a b  ", kStripLeading, "a b  "},
        {"  a b  ", kStripTrailing, "  a b"},
        {"     ", kStripBoth, ""},
        {"     ", kStripLeading, ""},
        {"", kStripBoth, ""},
    };
    for (const Case& c : cases) {
        StrPtr t = S(c.in);
        EXPECT_EQ(str_strip(*t, ' ', c.which).view(), c.out) << "[" << c.in << "] " << c.which;
    }
}

TEST(StringToC, CopiesAndTemporaryRing) {
    StrPtr s = S("text");
    char* c = str_to_c(I(), *s);
    EXPECT_STREQ(c, "text");
    give_chunk(I(), c);

    // A null argument empties the ring, so the count of eight below starts at the first slot
    // whatever ran before.
    str_tmp_c(I(), nullptr);
    std::set<const char*> seen;
    const char* first = nullptr;
    for (int i = 0; i < 8; ++i) {
        // This string dies at the end of each pass, so the pointers kept in seen and first must
        // refer to separate copies.
        StrPtr t = S(std::to_string(i));
        const char* p = str_tmp_c(I(), t.get());
        if (i == 0) first = p;
        EXPECT_STREQ(p, std::to_string(i).c_str());
        seen.insert(p);
    }
    EXPECT_STREQ(first, "0");  // still valid after eight calls
    StrPtr t = S("8");
    const char* ninth = str_tmp_c(I(), t.get());
    seen.insert(ninth);
    // Had the old slot's chunk been free for reuse before the new copy was made, the same address
    // could have come back and the set would have stayed at 8.
    EXPECT_EQ(seen.size(), 9u);  // the ninth is a fresh copy...
    // ...and the first slot was released: it is the next class-0 chunk handed out
    pool_release_quarantine(I());
    // A digit and its NUL take two bytes, which is class 0. The counted strings take 1 + 9 = 10
    // bytes, class 1, so making them does not disturb the list checked here.
    void* reused = get_chunk(I(), 2);
    EXPECT_EQ(reused, static_cast<const void*>(first));
    give_chunk(I(), reused);
    str_tmp_c(I(), nullptr);
    EXPECT_EQ(I().tmp_next, 0);
    for (char* slot : I().tmp_ring) EXPECT_EQ(slot, nullptr);
}

TEST(Hash, RotatingXor) {
    // Each byte is XORed in, then the value rotates left by one: 0x61 becomes 0xc2, XOR 0x62 gives
    // 0xa0, and the last rotation gives 0x140.
    EXPECT_EQ(hash_bytes("ab", 2), 0x140u);
    // A length of -1 means the bytes run up to the first NUL.
    EXPECT_EQ(hash_bytes("ab", -1), 0x140u);
    EXPECT_EQ(hash_bytes("", 0), 0u);
    // Matching the hash of "ab" shows that folding goes to lower case; hashing the bytes of "AB"
    // unchanged would give 0x180.
    EXPECT_EQ(hash_bytes_ci("AB", 2), 0x140u);
    // a set top bit re-enters at the bottom
    std::string many(40, '\x80');
    // The first 0x80 sets bit 7 and moves up one place per byte, so it reaches bit 31 after 24
    // bytes and wraps on the 25th. Forty bytes therefore exercise the wrap.
    std::uint32_t h = 0;
    for (char c : many) {
        h ^= static_cast<unsigned char>(c);
        h = (h << 1) | (h >> 31);
    }
    EXPECT_EQ(hash_bytes(many.data(), 40), h);
    EXPECT_EQ(hash_bytes("a\0b", 3), hash_bytes("a\0b", 3));
    EXPECT_NE(hash_bytes("a\0b", 3), hash_bytes("a", -1));
}

TEST(CharTables, ClassesAndCaseInCLocale) {
    EXPECT_TRUE(char_is(kCharLower, 'q'));
    EXPECT_TRUE(char_is(kCharUpper, 'Q'));
    EXPECT_TRUE(char_is(kCharXDigit, 'F'));
    EXPECT_FALSE(char_is(kCharXDigit, 'g'));
    EXPECT_TRUE(char_is(kCharSpace, '\t'));
    EXPECT_TRUE(char_is(kCharPunct, '!'));
    EXPECT_TRUE(char_is(kCharCntrl, 0x7f));
    EXPECT_FALSE(char_is(kCharAlpha, 0xe9));
    EXPECT_EQ(char_upper('a'), 'A');
    EXPECT_EQ(char_lower('Z'), 'z');
    EXPECT_EQ(char_upper(0xdf), 0xdf);
    EXPECT_EQ(mem_cmp_ci("HeLLo", "hello", 5), 0);
    // Holds only after folding: as raw bytes, 'a' (0x61) is greater than 'B' (0x42).
    EXPECT_LT(mem_cmp_ci("a", "B", 1), 0);
    EXPECT_FALSE(char_set_locale("no-such-locale.XYZ"));
}

// A Latin-1 locale: an installed one, else one compiled with localedef into a
// temporary directory named by LOCPATH. Returns false when neither works.
bool set_latin1_locale(std::string& made_dir) {
    // An installed locale leaves made_dir empty, which tells the caller that there is nothing to
    // remove.
    for (const char* name : {"de_DE.ISO-8859-1", "de_DE.iso88591", "en_US.ISO-8859-1", "en_US.iso88591"})
        if (char_set_locale(name)) return true;
    char tmpl[] = "/tmp/tolmar-locale-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    // Recorded before localedef runs, so the caller can delete the directory even when a later
    // step fails.
    made_dir = tmpl;
    std::string cmd = "localedef -i de_DE -f ISO-8859-1 " + made_dir + "/de_DE.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // The C library looks here when a locale is set, so this must come before the call below.
    setenv("LOCPATH", made_dir.c_str(), 1);
    return char_set_locale("de_DE.ISO-8859-1");
}

// Under a single-byte Latin-1 locale the case tables keep only pairs that
// round-trip: sharp s, y with diaeresis and micro have no upper-case byte
// and stay as they are (x - 32 would turn them into other characters).
TEST(CharTables, LocaleChangeRebuildsAndKeepsOnlyRoundTrips) {
    std::string made_dir;
    bool latin1 = set_latin1_locale(made_dir);
    if (latin1) {
        EXPECT_TRUE(char_is(kCharAlpha, 0xe9));
        EXPECT_EQ(char_upper(0xe9), 0xc9);
        EXPECT_EQ(char_lower(0xc9), 0xe9);
        EXPECT_TRUE(char_is(kCharLower, 0xdf));
        EXPECT_EQ(char_upper(0xdf), 0xdf);
        EXPECT_EQ(char_upper(0xff), 0xff);
        EXPECT_EQ(char_upper(0xb5), 0xb5);
        // The literal is split because a hex escape takes in every hex digit after it, and the
        // letter e is one.
        StrPtr s = S("stra\xdf" "e \xe9t\xe9");
        EXPECT_EQ(str_upper(*s).view(), "STRA\xdf" "E \xc9T\xc9");
        EXPECT_EQ(mem_cmp_ci("\xc9", "\xe9", 1), 0);
    }
    // Runs under whichever locale is set. A byte that changes must come back, as 0xe9 does through
    // 0xc9; a byte that maps to itself is passed over.
    for (int c = 0; c < 256; ++c) {
        unsigned char u = char_upper(static_cast<unsigned char>(c));
        if (u != c) {
            EXPECT_EQ(char_lower(u), c) << c;
        }
    }
    // The tables are shared by the whole process, and other tests here expect the C ones.
    ASSERT_TRUE(char_set_locale("C"));  // back to the C tables
    EXPECT_EQ(char_upper(0xe9), 0xe9);
    EXPECT_FALSE(char_is(kCharAlpha, 0xe9));
    EXPECT_EQ(char_upper('a'), 'A');
    if (!made_dir.empty()) {
        unsetenv("LOCPATH");
        std::filesystem::remove_all(made_dir);
    }
    // Skipping returns from the test, so it waits until the locale-independent checks and the
    // cleanup are done.
    if (!latin1) GTEST_SKIP() << "no Latin-1 locale could be set";
}

TEST(SplitWords, Table) {
    struct Case {
        std::string text;
        char escape;
        std::vector<std::string> words;
    };
    // Quoted and plain pieces that touch form one word, and '' yields an empty word where blank
    // text yields none. An escape of 0 turns escaping off. With a backslash it works outside
    // quotes and inside double quotes, but within single quotes it stays an ordinary character.
    const Case cases[] = {
        {"", 0, {}},
        {"   \t ", 0, {}},
        {"ls -l  /tmp ", 0, {"ls", "-l", "/tmp"}},
        {"echo 'a b'  \"c  d\"", 0, {"echo", "a b", "c  d"}},
        {"x'y z'w", 0, {"xy zw"}},
        {"''", 0, {""}},
        {"a\\ b c", '\\', {"a b", "c"}},
        {"\"q\\\"x\" 'n\\t'", '\\', {"q\"x", "n\\t"}},
        {"a\\ b", 0, {"a\\", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_words(c.text, c.escape), c.words) << c.text;
    // The plain splitter gives quotes no meaning, so 'a b' breaks at its blank and keeps both
    // marks.
    EXPECT_EQ(str_split_words_plain(" 'a b'  c "), (std::vector<std::string>{"'a", "b'", "c"}));
}

TEST(SystemName, IsUnix) { EXPECT_STREQ(system_name(), "UNIX"); }

}  // namespace
