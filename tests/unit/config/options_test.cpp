// The option word: keywords, negation, meta-options and the default word.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/options.h"
#include "core/interp_state.h"

namespace {

// Applies text to a copy of the word and returns the copy, which opt_apply has changed in place.
// Calls can therefore be chained or nested, and no test alters the word of another.
std::uint32_t applied(const char* text, std::uint32_t word = opt_builtin_word()) {
    opt_apply(interp_startup(), word, text);
    return word;
}

TEST(Options, DefaultWord) {
    std::uint32_t w = opt_builtin_word();
    for (int on : {OPT_LINEOUTTRUNC, OPT_MAKEBUF_BIF, OPT_DROPBUF_BIF, OPT_DESBUF_BIF, OPT_BUFTYPE_BIF,
                   OPT_PRUNE_TRACE, OPT_EXT_COMMANDS_AS_FUNCS, OPT_FAST_LINES_BIF_DEFAULT, OPT_TOLMAR_BIFS})
        EXPECT_TRUE(opt_is_set(w, on)) << opt_name(on);
    // The list above has nine options, so a count of nine proves that no further bit is set.
    EXPECT_EQ(__builtin_popcount(w), 9);
}

TEST(Options, KeywordsAndNegation) {
    std::uint32_t w = applied("arexx_bifs");
    EXPECT_TRUE(opt_is_set(w, OPT_AREXX_BIFS));
    // Passing w back in keeps the earlier option. The text also mixes case and separates its words
    // with a tab and extra blanks.
    w = applied("  CacheExt\tstrict_ansi  ", w);
    EXPECT_TRUE(opt_is_set(w, OPT_CACHEEXT));
    EXPECT_TRUE(opt_is_set(w, OPT_STRICT_ANSI));
    w = applied("NOSTRICT_ANSI NOAREXX_BIFS", w);
    EXPECT_FALSE(opt_is_set(w, OPT_STRICT_ANSI));
    EXPECT_FALSE(opt_is_set(w, OPT_AREXX_BIFS));
    // Every option has its keyword and can be set and cleared by it.
    for (int n = 0; n <= 22; ++n) {
        const char* name = opt_name(n);
        ASSERT_NE(name, nullptr) << n;
        // Starting from an empty word shows that the keyword alone sets the bit.
        EXPECT_TRUE(opt_is_set(applied(name, 0), n)) << name;
        // Starting from all ones shows that the NO form clears its own bit and no other: for n = 0
        // the result is 0xFFFFFFFE.
        EXPECT_EQ(applied((std::string("NO") + name).c_str(), ~0u), ~opt_bit(n)) << name;
    }
}

TEST(Options, MetaOptions) {
    std::uint32_t w = applied("NOBUFFERS");
    for (int n : {OPT_BUFTYPE_BIF, OPT_DESBUF_BIF, OPT_DROPBUF_BIF, OPT_MAKEBUF_BIF}) EXPECT_FALSE(opt_is_set(w, n));
    // NOANSI both sets and clears bits. The empty word shows exactly which two it sets, the full
    // word which ones it clears.
    w = applied("NOANSI", 0);
    EXPECT_EQ(w, opt_bit(OPT_CALLS_AS_FUNCS) | opt_bit(OPT_EXT_COMMANDS_AS_FUNCS));
    w = applied("NOANSI", ~0u);
    for (int n : {OPT_FAST_LINES_BIF_DEFAULT, OPT_STRICT_ANSI, OPT_STRICT_WHITE_SPACE_COMPARISONS})
        EXPECT_FALSE(opt_is_set(w, n)) << opt_name(n);
    w = applied("ANSI");
    EXPECT_TRUE(opt_is_set(w, OPT_STRICT_ANSI));
    EXPECT_FALSE(opt_is_set(w, OPT_EXT_COMMANDS_AS_FUNCS));
    // TOLMAR is applied on top of ANSI, so it has to bring back a bit that ANSI has just cleared.
    w = applied("TOLMAR", applied("ANSI"));
    EXPECT_TRUE(opt_is_set(w, OPT_EXT_COMMANDS_AS_FUNCS));
    w = applied("saa");
    EXPECT_FALSE(opt_is_set(w, OPT_EXT_COMMANDS_AS_FUNCS));
}

TEST(Options, IgnoredWords) {
    std::uint32_t dflt = opt_builtin_word();
    // Words must match in full: a bare "NO", a keyword with one letter too many and an overlong
    // word all leave the default unchanged.
    for (const char* text : {"", "NO", "  ", "BOGUS NOBOGUS", "N", "NOSTRICT_ANSIX",
                             "STRICT_ANSI_BUT_MUCH_LONGER_THAN_ANY_KEYWORD_EVER_WAS"})
        EXPECT_EQ(applied(text), dflt) << text;
}

TEST(Options, EnvironmentAppliedOnce) {
    Interpreter& in = interp_startup();
    // The interpreter is shared, so an earlier call may already have fixed the default word.
    // Clearing the flag makes the next call read the environment again.
    in.default_options_ready = false;
    setenv("TOLMAR_OPTIONS", "strict_ansi noTOLMAR_BIFS", 1);
    std::uint32_t w = opt_default_word(in);
    EXPECT_TRUE(opt_is_set(w, OPT_STRICT_ANSI));
    EXPECT_FALSE(opt_is_set(w, OPT_TOLMAR_BIFS));
    setenv("TOLMAR_OPTIONS", "", 1);
    // The variable is empty now, yet the word is the same, because the first call stored it.
    EXPECT_EQ(opt_default_word(in), w);
    unsetenv("TOLMAR_OPTIONS");
    // Cleared once more after the variable is gone, so that the stored word is the built-in one
    // again for whatever runs later in this process.
    in.default_options_ready = false;
    EXPECT_EQ(opt_default_word(in), opt_builtin_word());
}

}  // namespace
