// The option word: 32 flags held by each procedure level, the OPTIONS keywords
// that set and clear them, and the default word with TOLMAR_OPTIONS applied.
#pragma once

#include <cstdint>
#include <string_view>

struct Interpreter;

// The options with their bit numbers (keyword, number).
#define TOLMAR_OPTION_LIST(X)             \
    X(FLUSHSTACK, 0)                      \
    X(LINEOUTTRUNC, 1)                    \
    X(BUFTYPE_BIF, 2)                     \
    X(DESBUF_BIF, 3)                      \
    X(DROPBUF_BIF, 4)                     \
    X(MAKEBUF_BIF, 5)                     \
    X(CACHEEXT, 6)                        \
    X(PRUNE_TRACE, 7)                     \
    X(EXT_COMMANDS_AS_FUNCS, 8)           \
    X(STDOUT_FOR_STDERR, 9)               \
    X(TRACE_HTML, 10)                     \
    X(FAST_LINES_BIF_DEFAULT, 11)         \
    X(STRICT_ANSI, 12)                    \
    X(INTERNAL_QUEUES, 13)                \
    X(TOLMAR_BIFS, 14)                    \
    X(STRICT_WHITE_SPACE_COMPARISONS, 15) \
    X(AREXX_SEMANTICS, 16)                \
    X(AREXX_BIFS, 17)                     \
    X(BROKEN_ADDRESS_COMMAND, 18)         \
    X(CALLS_AS_FUNCS, 19)                 \
    X(QUEUES_301, 20)                     \
    X(HALT_ON_EXT_CALL_FAIL, 21)          \
    X(SINGLE_INTERPRETER, 22)

// Option numbers: OPT_STRICT_ANSI is the bit of the keyword STRICT_ANSI.
enum OptionNumber : int {
#define TOLMAR_OPTION_ENUM(name, number) OPT_##name = number,
    TOLMAR_OPTION_LIST(TOLMAR_OPTION_ENUM)
#undef TOLMAR_OPTION_ENUM
};

constexpr std::uint32_t opt_bit(int number) { return std::uint32_t{1} << number; }

// True when option `number` is set in the option word.
constexpr bool opt_is_set(std::uint32_t word, int number) { return (word & opt_bit(number)) != 0; }
// Sets or clears option `number` in the option word.
constexpr void opt_set(std::uint32_t& word, int number, bool on) {
    word = on ? (word | opt_bit(number)) : (word & ~opt_bit(number));
}

// ---- The options in force ----
// The option word of the current procedure level; 0 while no level exists
// (start-up, before the program's first level).
std::uint32_t opt_frame_word(Interpreter& interp);
// True when option `number` is set at the current procedure level (false
// while no level exists).
inline bool opt_frame_is_set(Interpreter& interp, int number) {
    return opt_is_set(opt_frame_word(interp), number);
}
// STRICT_ANSI at the current procedure level, and in an option word (a
// built-in function reads its call's word, ArgumentList::options; the clause
// loop, which has the level at hand, its level's word).
inline bool opt_strict_ansi(Interpreter& interp) { return opt_frame_is_set(interp, OPT_STRICT_ANSI); }
constexpr bool opt_strict_ansi(std::uint32_t word) { return opt_is_set(word, OPT_STRICT_ANSI); }

// The word every interpreter starts from before TOLMAR_OPTIONS: LINEOUTTRUNC,
// MAKEBUF_BIF, DROPBUF_BIF, DESBUF_BIF, BUFTYPE_BIF, PRUNE_TRACE,
// EXT_COMMANDS_AS_FUNCS, FAST_LINES_BIF_DEFAULT and TOLMAR_BIFS.
std::uint32_t opt_builtin_word();

// The option word of a new top-level procedure level: the built-in word with
// the environment variable TOLMAR_OPTIONS applied, computed on the first call
// and kept in the interpreter (later changes of the variable do not count).
// An internal routine's level copies its caller's word instead.
std::uint32_t opt_default_word(Interpreter& interp);

// Applies an option string (the value of an OPTIONS instruction) to `word`:
// each blank-separated word, upper-cased, is looked up in the keyword table;
// a word beginning with "NO" (and longer than two characters) clears what
// the keyword sets. `invert` reverses the sense of every word. Words that
// match no keyword are ignored; nothing is ever raised. The text is not
// changed.
void opt_apply(Interpreter& interp, std::uint32_t& word, std::string_view text, bool invert = false);

// The keyword of option `number`, or null.
const char* opt_name(int number);
