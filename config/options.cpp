// The option word and the OPTIONS keywords.
#include "config/options.h"

#include <cstdlib>
#include <cstring>

#include "core/interp_state.h"
#include "core/strings.h"
#include "engine/clauses.h"

namespace {

// A row of the keyword table: an option with its bit, or a meta-option
// (number -1) that stands for the option string of its expansion.
struct OptionRow {
    const char* keyword;
    // Rows are told apart by the sign, not by zero: FLUSHSTACK has number 0 and is an ordinary
    // option, so apply_word tests for a number below 0 before it uses expansion, which is null in
    // the ordinary rows.
    int number;
    const char* expansion;
};

// Sorted in ascending byte order of the keyword, for the halving search.
constexpr OptionRow kOptionTable[] = {
    {"ANSI", -1,
     "NOCALLS_AS_FUNCS NOEXT_COMMANDS_AS_FUNCS FAST_LINES_BIF_DEFAULT STRICT_ANSI "
     "STRICT_WHITE_SPACE_COMPARISONS"},
    {"AREXX_BIFS", OPT_AREXX_BIFS, nullptr},
    {"AREXX_SEMANTICS", OPT_AREXX_SEMANTICS, nullptr},
    {"BROKEN_ADDRESS_COMMAND", OPT_BROKEN_ADDRESS_COMMAND, nullptr},
    {"BUFFERS", -1, "BUFTYPE_BIF DESBUF_BIF DROPBUF_BIF MAKEBUF_BIF"},
    {"BUFTYPE_BIF", OPT_BUFTYPE_BIF, nullptr},
    {"CACHEEXT", OPT_CACHEEXT, nullptr},
    {"CALLS_AS_FUNCS", OPT_CALLS_AS_FUNCS, nullptr},
    {"DESBUF_BIF", OPT_DESBUF_BIF, nullptr},
    {"DROPBUF_BIF", OPT_DROPBUF_BIF, nullptr},
    {"EXT_COMMANDS_AS_FUNCS", OPT_EXT_COMMANDS_AS_FUNCS, nullptr},
    {"FAST_LINES_BIF_DEFAULT", OPT_FAST_LINES_BIF_DEFAULT, nullptr},
    {"FLUSHSTACK", OPT_FLUSHSTACK, nullptr},
    {"HALT_ON_EXT_CALL_FAIL", OPT_HALT_ON_EXT_CALL_FAIL, nullptr},
    {"INTERNAL_QUEUES", OPT_INTERNAL_QUEUES, nullptr},
    {"LINEOUTTRUNC", OPT_LINEOUTTRUNC, nullptr},
    {"MAKEBUF_BIF", OPT_MAKEBUF_BIF, nullptr},
    {"PRUNE_TRACE", OPT_PRUNE_TRACE, nullptr},
    {"QUEUES_301", OPT_QUEUES_301, nullptr},
    {"SAA", -1, "NOCALLS_AS_FUNCS NOEXT_COMMANDS_AS_FUNCS"},
    {"SINGLE_INTERPRETER", OPT_SINGLE_INTERPRETER, nullptr},
    {"STDOUT_FOR_STDERR", OPT_STDOUT_FOR_STDERR, nullptr},
    {"STRICT_ANSI", OPT_STRICT_ANSI, nullptr},
    {"STRICT_WHITE_SPACE_COMPARISONS", OPT_STRICT_WHITE_SPACE_COMPARISONS, nullptr},
    {"TOLMAR", -1, "NOCALLS_AS_FUNCS EXT_COMMANDS_AS_FUNCS FAST_LINES_BIF_DEFAULT NOHALT_ON_EXT_CALL_FAIL"},
    {"TOLMAR_BIFS", OPT_TOLMAR_BIFS, nullptr},
    {"TRACE_HTML", OPT_TRACE_HTML, nullptr},
    {"TRL1", -1, "NOCALLS_AS_FUNCS NOEXT_COMMANDS_AS_FUNCS"},
    {"TRL2", -1, "NOCALLS_AS_FUNCS NOEXT_COMMANDS_AS_FUNCS"},
};
constexpr int kOptionRows = sizeof kOptionTable / sizeof kOptionTable[0];
// The assertion makes a change in the number of rows deliberate; it does not check the order,
// which must be kept by hand.
static_assert(kOptionRows == 29);

// The longest keyword; longer words match nothing.
constexpr std::size_t kLongestKeyword = 30;

// Compares by bytes, so the word must already be in upper case and without its "NO" prefix.
// Returns null when low passes high, which also covers an empty word.
const OptionRow* find_row(std::string_view word) {
    int low = 0, high = kOptionRows - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = word.compare(kOptionTable[mid].keyword);
        if (c == 0) return &kOptionTable[mid];
        if (c < 0) high = mid - 1; else low = mid + 1;
    }
    return nullptr;
}

void apply_word(Interpreter& interp, std::uint32_t& word, std::string_view w, bool invert) {
    // The 2 extra characters leave room for "NO" before the longest keyword, and the same test
    // keeps the copy below inside buf: 32 characters still fit, 33 are ignored.
    if (w.size() > kLongestKeyword + 2) return;
    char buf[kLongestKeyword + 2];
    for (std::size_t k = 0; k < w.size(); ++k) buf[k] = static_cast<char>(char_upper(static_cast<unsigned char>(w[k])));
    std::string_view up(buf, w.size());
    bool negated = false;
    // A bare "NO" keeps its two characters and is looked up as it stands, which matches nothing.
    if (up.size() > 2 && up[0] == 'N' && up[1] == 'O') {
        negated = true;
        up.remove_prefix(2);
    }
    const OptionRow* row = find_row(up);
    if (!row) return;
    if (row->number < 0) {
        // The expansion goes back through opt_apply with the combined sense. "NOSAA" passes invert
        // as true, so its word "NOCALLS_AS_FUNCS" is reversed twice and sets CALLS_AS_FUNCS. The
        // recursion ends after one level because expansions name ordinary options, not other
        // meta-options.
        opt_apply(interp, word, row->expansion, invert != negated);
        return;
    }
    // Two reversals cancel: the bit is set when both flags are false or both are true, and cleared
    // when just one is true.
    opt_set(word, row->number, invert == negated);
}

}  // namespace

std::uint32_t opt_builtin_word() {
    return opt_bit(OPT_LINEOUTTRUNC) | opt_bit(OPT_MAKEBUF_BIF) | opt_bit(OPT_DROPBUF_BIF) |
           opt_bit(OPT_DESBUF_BIF) | opt_bit(OPT_BUFTYPE_BIF) | opt_bit(OPT_PRUNE_TRACE) |
           opt_bit(OPT_EXT_COMMANDS_AS_FUNCS) | opt_bit(OPT_FAST_LINES_BIF_DEFAULT) |
           opt_bit(OPT_TOLMAR_BIFS);
}

std::uint32_t opt_default_word(Interpreter& interp) {
    if (interp.default_options_ready) return interp.default_options;
    std::uint32_t word = opt_builtin_word();
    // Applied on top of the built-in word, so the variable can also clear a default, as
    // "NOPRUNE_TRACE" does.
    if (const char* env = std::getenv("TOLMAR_OPTIONS")) opt_apply(interp, word, env);
    interp.default_options = word;
    interp.default_options_ready = true;
    return word;
}

// Words take effect from left to right, so the last one wins: "CACHEEXT NOCACHEEXT" leaves the bit
// clear.
void opt_apply(Interpreter& interp, std::uint32_t& word, std::string_view text, bool invert) {
    std::size_t k = 0, n = text.size();
    while (k < n) {
        while (k < n && char_is_white(static_cast<unsigned char>(text[k]))) ++k;
        std::size_t start = k;
        while (k < n && !char_is_white(static_cast<unsigned char>(text[k]))) ++k;
        // After trailing blanks k equals start and there is no word to apply.
        if (k > start) apply_word(interp, word, text.substr(start, k - start), invert);
    }
    // SINGLE_INTERPRETER asks for this interpreter to be the process-wide
    // current one; a process holds exactly one, which interp_current()
    // already answers, so there is nothing to record.
}

// Scans row by row, since the table is sorted by keyword and not by number.
const char* opt_name(int number) {
    for (const OptionRow& row : kOptionTable)
        if (row.number == number) return row.keyword;
    return nullptr;
}

std::uint32_t opt_frame_word(Interpreter& interp) { return interp.frame ? interp.frame->options : 0; }
