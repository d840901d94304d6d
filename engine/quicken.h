// Quickening: one pass over a parse tree, before it first runs, that gives
// clauses of common shapes a node kind of their own (NK_ASSIGN_ARITH,
// NK_IF_FLAG ... in front/tree.h) and resolves the calls whose target the
// tree alone settles. The clause loop then reads those shapes from the
// kind; every quickened kind keeps the parts of the kind it replaces, so
// its general path is the one an unquickened tree takes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "front/tree.h"

struct Interpreter;
struct ParseResult;

// The extra word of an NK_ASSIGN_ARITH clause that steps a counter by a
// literal (v = v + k, v = v - k, v = k + v): kStepFlag | step << 1, the step
// a signed whole number below 10**9; 0 for any other arithmetic.
constexpr std::uintptr_t kStepFlag = 1;

// The table of an NK_SELECT_SWITCH clause (its runtime_cache): the leading
// WHENs of the SELECT, each `var = 'literal'` (a normal comparison with a
// literal that is no number and has no white space at either end, or none
// at all), `var == 'literal'` or `var = 12` (a whole number), all with the
// same simple variable. Equal bytes make either of the first two true, so a
// text finds its WHEN by its bytes: literals of up to 8 bytes in a hash
// table of the first WHEN of each, longer ones in a list in the order of
// the WHENs. A SELECT with whole numbers among its literals is read in the
// order of its WHENs.
struct QuickSelect : NodeCache {
    struct Entry {
        const ParseNode* when;  // the NK_WHEN clause
        std::string_view text;  // its literal (the tree's)
        bool strict;            // ==
        bool number = false;    // = with a whole number: y
        std::int64_t y = 0;
    };
    struct Slot {
        std::uint64_t key = 0;  // quicken_select_key of the literal
        std::uint32_t len = 0;
        const ParseNode* when = nullptr;  // null: an empty slot
    };
    std::vector<Entry> entries;   // in the order of the WHENs
    std::vector<Entry> longer;    // the entries of literals longer than 8 bytes
    std::vector<Slot> slots;      // the others by quicken_select_hash (a power of two of them)
    const ParseNode* var = nullptr;   // the variable's node in the first WHEN
    const ParseNode* rest = nullptr;  // the clause after the WHENs the table covers (null: none)
    bool normal = false;          // whether any entry is a normal comparison
    bool numbers = false;         // whether any entry compares with a whole number
    std::int64_t largest = 0;     // the largest magnitude of those numbers
};

// A text of at most 8 bytes as one word (the bytes in order, zeros after).
inline std::uint64_t quicken_select_key(std::string_view t) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < t.size(); ++i) k |= static_cast<std::uint64_t>(static_cast<unsigned char>(t[i])) << (8 * i);
    return k;
}
inline std::uint64_t quicken_select_hash(std::uint64_t key, std::size_t len) {
    const std::uint64_t h = (key ^ len) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Quickens `tree` once (later calls do nothing), unless quickening is off.
// Calls are resolved against the labels of the current program
// (interp.program), as a call at run time would be:
//  - a name of a label outside any construct: NK_CALL_RESOLVED_1;
//  - otherwise a built-in function available under every option set:
//    NK_CALL_RESOLVED_2;
//  - otherwise, for a function name no built-in has: NK_CALL_RESOLVED_3.
// Other calls stay as parsed and are resolved when they run. A SELECT whose
// first two WHENs or more compare one variable with literals becomes
// NK_SELECT_SWITCH with its QuickSelect table.
void quicken_tree(Interpreter& interp, ParseResult& tree);

// Whether trees are quickened: true unless the environment variable
// TOLMAR_NO_QUICKEN was set (to anything) when the interpreter started. The
// test suite runs every program both ways.
bool quicken_enabled(Interpreter& interp);
// Test seam: switches quickening off or on for the trees parsed from now on
// (a tree already quickened stays so).
void quicken_set_enabled(Interpreter& interp, bool on);
