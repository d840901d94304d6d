// The tokenised program format (see front/tokenised.h).
//
// The checker walks the whole block before anything is built from it:
//  1. the header, the trailer and the sizes of the pieces (in 64 bits);
//  2. the line table (entries in order, within 32 bits);
//  3. the string area, record by record from its start to the trailer:
//     each record's length fits, its padding is zero, and the offsets of
//     the records are the only string references accepted;
//  4. every node record: a known kind (never one the interpreter makes
//     while it runs), its own number, node references in range, string
//     references at records, and an `extra` word its kind allows;
//  5. the tree from the root: every node in the place the parser puts
//     such a node (which kinds may stand in each child slot and in `next`,
//     which nodes need a name), each node reached once at most (so there
//     is no cycle and no sharing), walked with an explicit stack;
//  6. every label reached by that walk (the label list is made of them).
#include "front/tokenised.h"

#include <cstring>
#include <limits>
#include <vector>

#include "core/error.h"
#include "core/main.h"
#include "core/memory.h"
#include "front/parser.h"

namespace {

constexpr char kMagic[32] = "Tolmar's Internal Format\r\n";  // then six zero bytes
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Header word offsets.
constexpr std::size_t kOffMarkers = 96;
constexpr std::size_t kOffTotalSize = 224;
constexpr std::size_t kOffFormatLevel = 228;
constexpr std::size_t kOffLineCount = 232;
constexpr std::size_t kOffLineTable = 236;
constexpr std::size_t kOffNodeCount = 240;
constexpr std::size_t kOffRoot = 244;
constexpr std::size_t kOffNodeArray = 248;

// Words of a node record.
enum : int {
    kWKind = 0, kWColumn, kWLine, kWTail, kWName, kWCache, kWChild0, kWChild1, kWChild2, kWChild3, kWExtra, kWNext,
    kWNumber, kNodeWords
};
static_assert(kNodeWords * 4 == kTokenisedNodeSize);

std::uint32_t word_at(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void put_word(char* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

std::uint64_t record_size(std::uint64_t n) { return ((n + 4) | 3) + 1; }

bool is_comparison(int k) { return k == NK_EQ || (k >= NK_GE && k <= NK_NE); }

bool is_resource(const ParseNode& n) { return !n.child[0] && !n.child[1] && !n.child[2]; }

// ---- Building ----

std::uint32_t node_ref(const ParseNode* p) { return p ? p->number : kNone; }

std::uint32_t stored_extra_bits(const ParseNode& n) {
    switch (n.kind) {
    case NK_ADDRESS_VALUE: case NK_LABEL: case NK_PARSE:
        return static_cast<std::uint32_t>(n.extra.bits);
    case NK_REDIRECT:
        return is_resource(n) ? static_cast<std::uint32_t>(n.extra.bits & 0xFF) : 0;
    default:
        return is_comparison(n.kind) ? static_cast<std::uint32_t>(n.extra.bits & 0xFF) : 0;
    }
}

}  // namespace

bool tokenised_has_magic(const char* bytes, std::size_t size) {
    return bytes && size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

std::string build_tokenised(Interpreter& interp, const ParseResult& tree) {
    (void)interp;
    // 1. measure (and make sure every node's number is its place)
    const std::uint64_t lines = tree.lines.size();
    std::uint64_t nodes = 0, strings = 0;
    for (const NodeBlock* b = tree.first_block; b; b = b->next) {
        for (std::uint32_t i = 0; i < b->used; ++i) {
            const ParseNode& n = b->nodes[i];
            if (n.number != nodes) return {};
            ++nodes;
            if (n.name) strings += record_size(static_cast<std::uint64_t>(n.name->len));
            if (n.kind == NK_FOLDED && n.extra.value) strings += record_size(static_cast<std::uint64_t>(n.extra.value->len));
        }
    }
    const std::uint64_t node_array = kTokenisedHeaderSize + 8 * lines;
    const std::uint64_t string_area = node_array + kTokenisedNodeSize * nodes;
    const std::uint64_t total = string_area + strings + kTokenisedTrailerSize;
    if (total > std::numeric_limits<std::uint32_t>::max() || nodes >= kNone) return {};
    // 2. allocate
    std::string block;
    try {
        block.assign(static_cast<std::size_t>(total), '\0');
    } catch (const std::bad_alloc&) {
        return {};
    }
    char* p = block.data();
    // 3. the header
    std::memcpy(p, kMagic, sizeof kMagic);
    std::memcpy(p + 32, kVersionString, std::strlen(kVersionString));
    for (std::uint32_t m = 1; m <= 4; ++m) put_word(p + kOffMarkers + 4 * (m - 1), m);
    put_word(p + kOffTotalSize, static_cast<std::uint32_t>(total));
    put_word(p + kOffFormatLevel, kTokenisedFormatLevel);
    put_word(p + kOffLineCount, static_cast<std::uint32_t>(lines));
    put_word(p + kOffLineTable, static_cast<std::uint32_t>(kTokenisedHeaderSize));
    put_word(p + kOffNodeCount, static_cast<std::uint32_t>(nodes));
    put_word(p + kOffRoot, node_ref(tree.root));
    // 4. the line table
    std::size_t at = kTokenisedHeaderSize;
    for (const SourceLine& l : tree.lines) {
        put_word(p + at, l.length);
        put_word(p + at + 4, l.offset);
        at += 8;
    }
    put_word(p + kOffNodeArray, static_cast<std::uint32_t>(node_array));
    // 5. the nodes and their strings
    std::size_t cursor = static_cast<std::size_t>(string_area);
    auto append_string = [&](const CountedString& s) {
        const std::size_t offset = cursor;
        put_word(p + cursor, static_cast<std::uint32_t>(s.len));
        std::memcpy(p + cursor + 4, s.value, static_cast<std::size_t>(s.len));
        cursor += static_cast<std::size_t>(record_size(static_cast<std::uint64_t>(s.len)));
        return static_cast<std::uint32_t>(offset);
    };
    for (const NodeBlock* b = tree.first_block; b; b = b->next) {
        for (std::uint32_t i = 0; i < b->used; ++i) {
            const ParseNode& n = b->nodes[i];
            char* r = p + at;
            at += kTokenisedNodeSize;
            put_word(r + 4 * kWKind, n.kind);
            put_word(r + 4 * kWColumn, static_cast<std::uint32_t>(n.column));
            put_word(r + 4 * kWLine, static_cast<std::uint32_t>(n.line));
            put_word(r + 4 * kWName, n.name ? append_string(*n.name) : 0);
            for (int c = 0; c < 4; ++c) put_word(r + 4 * (kWChild0 + c), node_ref(n.child[c]));
            std::uint32_t extra = 0;
            if (n.kind == NK_FOLDED) extra = n.extra.value ? append_string(*n.extra.value) : 0;
            else extra = stored_extra_bits(n);
            put_word(r + 4 * kWExtra, extra);
            put_word(r + 4 * kWNext, node_ref(n.next));
            put_word(r + 4 * kWNumber, n.number);
        }
    }
    // 6. the trailer
    std::memcpy(p + cursor, kMagic, sizeof kMagic);
    return block;
}

Handle<ParseResult> tokenise_text(Interpreter& interp, std::string_view text, std::string* block,
                                  std::uint32_t option_word) {
    Handle<ParseResult> tree = parse_string(interp, text, 0, option_word);
    if (!tree || tree->status != 0) raise_error(interp, 64, 1, {tree ? tree->token_line : parse_current_line(interp)});
    if (block) *block = build_tokenised(interp, *tree);
    return tree;
}

// ---- Checking ----

namespace {

// Where a node stands in the tree, which decides what it may be.
enum Place : std::uint8_t {
    kPlaceStatement,   // a clause of a statement list (its next: the next clause)
    kPlaceLabels,      // labels chained after an IF or WHEN condition
    kPlaceWhens,       // the WHEN list of a SELECT (with the labels between)
    kPlaceExpression,  // an expression (next: none)
    kPlaceCondition,   // an IF or WHEN condition (next: labels)
    kPlaceArguments,   // an argument entry (c1: the next entry)
    kPlaceNames,       // a DROP/UPPER/EXPOSE name (c0: the next name)
    kPlaceTails,       // a tail part of a compound symbol (c0: the next part)
    kPlaceVariable,    // a variable: simple symbol, compound or stem
    kPlaceTemplates,   // a template of a template list (next: the next template)
    kPlaceTemplate,    // the rest of a template after a pattern (next: none)
    kPlaceTargets,     // a target or placeholder of a template (c0: the next one)
    kPlacePattern,     // a template's pattern
    kPlaceSource,      // a PARSE source
    kPlaceRepetitor,   // DO_REP or FOREVER
    kPlaceDoCondition, // WHILE or UNTIL
    kPlaceDoPhrase,    // TO, BY or FOR
    kPlaceDoCount,     // DO expr
    kPlaceEnd,         // END of a DO
    kPlaceForm,        // SCIENTIFIC or ENGINEERING
    kPlaceOnOff,       // ON or OFF
    kPlaceSignalCondition,
    kPlaceCallCondition,
    kPlaceOtherwise,   // OTHERWISE or NO_OTHERWISE
    kPlaceWith,        // the WITH node of ADDRESS
    kPlaceResource,    // a redirection resource
};

bool is_statement_kind(int k) {
    switch (k) {
    case NK_NOP: case NK_COMMAND: case NK_ADDRESS_VALUE: case NK_ADDRESS: case NK_ADDRESS_SWAP: case NK_CALL:
    case NK_DO: case NK_DROP: case NK_EXIT: case NK_IF: case NK_INTERPRET: case NK_ITERATE: case NK_LABEL:
    case NK_LEAVE: case NK_NUMERIC_DIGITS: case NK_NUMERIC_FORM: case NK_NUMERIC_FUZZ: case NK_PARSE:
    case NK_PROCEDURE: case NK_PULL: case NK_PUSH: case NK_QUEUE: case NK_RETURN: case NK_SAY: case NK_SELECT:
    case NK_SIGNAL_VALUE: case NK_SIGNAL: case NK_SIGNAL_TRAP: case NK_TRACE: case NK_UPPER: case NK_ASSIGN:
    case NK_CALL_STRING: case NK_CALL_TRAP: case NK_ASSIGN_NUMERIC: case NK_OPTIONS: case NK_NUMERIC_FORM_VALUE:
    case NK_NUMERIC_DIGITS_DEFAULT: case NK_NUMERIC_FUZZ_DEFAULT: case NK_NUMERIC_FORM_DEFAULT:
        return true;
    default:
        return false;
    }
}

bool is_binary_kind(int k) {
    return (k >= NK_ADD && k <= NK_NE) || k == NK_STRICT_EQ || k == NK_STRICT_NE || k == NK_INTDIV ||
           (k >= NK_STR_EQ && k <= NK_NUM_LE) || (k >= NK_STRICT_NGT && k <= NK_STRICT_LE);
}

bool is_expression_kind(int k) {
    return is_binary_kind(k) || k == NK_NOT || k == NK_NEGATE || k == NK_PLUS || k == NK_SYMBOL ||
           k == NK_CONSTANT || k == NK_CONSTANT_NUM || k == NK_FUNCTION || k == NK_CALL_STRING ||
           k == NK_COMPOUND || k == NK_STEM || k == NK_FOLDED;
}

// Kinds a block may hold at all: every kind the parser makes, and none the
// interpreter gives a tree before or while it runs (101 to 103 and the
// quickened kinds after NK_DO_COUNT) or that has no meaning (2, 3, 44).
bool is_known_kind(std::uint32_t k) {
    if (k > NK_DO_COUNT) return false;
    if (k == NK_CALL_RESOLVED_1 || k == NK_CALL_RESOLVED_2 || k == NK_CALL_RESOLVED_3) return false;
    return std::strcmp(tree_kind_name(static_cast<int>(k)), "NK_?") != 0;
}

bool kind_fits(Place place, int k) {
    switch (place) {
    case kPlaceStatement: return is_statement_kind(k);
    case kPlaceLabels: return k == NK_LABEL;
    case kPlaceWhens: return k == NK_WHEN || k == NK_LABEL;
    case kPlaceExpression: case kPlaceCondition: return is_expression_kind(k);
    case kPlaceArguments: return k == NK_EXPR_LIST || k == NK_FOLDED;
    case kPlaceNames: return k == NK_SYMBOL || k == NK_NAME_INDIRECT;
    case kPlaceTails: return k == NK_TAIL_CONST || k == NK_TAIL_VAR;
    case kPlaceVariable: return k == NK_SYMBOL || k == NK_COMPOUND || k == NK_STEM;
    case kPlaceTemplates: case kPlaceTemplate: return k == NK_TEMPLATE;
    case kPlaceTargets: return k == NK_TARGET || k == NK_PLACEHOLDER;
    case kPlacePattern:
        return k == NK_PATTERN_STRING || k == NK_PATTERN_VAR || k == NK_POS_PLUS || k == NK_POS_MINUS ||
               k == NK_POS_ABS;
    case kPlaceSource: return k >= NK_SRC_ARG && k <= NK_SRC_VERSION;
    case kPlaceRepetitor: return k == NK_DO_REP || k == NK_FOREVER;
    case kPlaceDoCondition: return k == NK_WHILE || k == NK_UNTIL;
    case kPlaceDoPhrase: return k == NK_TO || k == NK_BY || k == NK_FOR;
    case kPlaceDoCount: return k == NK_DO_COUNT;
    case kPlaceEnd: return k == NK_END;
    case kPlaceForm: return k == NK_SCIENTIFIC || k == NK_ENGINEERING;
    case kPlaceOnOff: return k == NK_ON || k == NK_OFF;
    case kPlaceSignalCondition:
        return k == NK_COND_ERROR || k == NK_COND_FAILURE || k == NK_COND_HALT || k == NK_COND_NOTREADY ||
               k == NK_COND_NOVALUE || k == NK_COND_SYNTAX || k == NK_COND_LOSTDIGITS;
    case kPlaceCallCondition:
        return k == NK_COND_ERROR || k == NK_COND_FAILURE || k == NK_COND_HALT || k == NK_COND_NOTREADY;
    case kPlaceOtherwise: return k == NK_OTHERWISE || k == NK_NO_OTHERWISE;
    case kPlaceWith: case kPlaceResource: return k == NK_REDIRECT;
    }
    return false;
}

// What a slot may hold: nothing, or a node standing in `place` (required or not).
struct Slot {
    enum : std::uint8_t { kEmpty, kOptional, kRequired } rule = kEmpty;
    Place place = kPlaceExpression;
};
constexpr Slot kNothing{};
constexpr Slot opt(Place p) { return Slot{Slot::kOptional, p}; }
constexpr Slot req(Place p) { return Slot{Slot::kRequired, p}; }

enum NameRule : std::uint8_t { kNameNone, kNameOptional, kNameRequired };

// The shape of a node of kind k standing in `place`: its name, its four
// children and its next. False when the kind has no shape there.
struct Shape {
    NameRule name = kNameNone;
    Slot child[4] = {};
    Slot next = {};
};

Shape shape_of(int k, Place place) {
    Shape s;
    // the chain a node continues through `next`
    switch (place) {
    case kPlaceStatement: s.next = opt(kPlaceStatement); break;
    case kPlaceLabels: s.next = opt(kPlaceLabels); break;
    case kPlaceWhens: s.next = opt(kPlaceWhens); break;
    case kPlaceCondition: s.next = opt(kPlaceLabels); break;
    case kPlaceTemplates: s.next = opt(kPlaceTemplates); break;
    default: break;
    }
    const Slot E = req(kPlaceExpression), e = opt(kPlaceExpression), S = opt(kPlaceStatement);
    if (is_binary_kind(k)) {
        s.child[0] = E;
        s.child[1] = E;
        return s;
    }
    switch (k) {
    case NK_NOP: case NK_ADDRESS_SWAP: case NK_NUMERIC_DIGITS_DEFAULT: case NK_NUMERIC_FUZZ_DEFAULT:
    case NK_NUMERIC_FORM_DEFAULT: case NK_FOREVER: case NK_SCIENTIFIC: case NK_ENGINEERING: case NK_SRC_ARG:
    case NK_SRC_LINEIN: case NK_SRC_PULL: case NK_SRC_SOURCE: case NK_SRC_VERSION: case NK_ON: case NK_OFF:
    case NK_COND_ERROR: case NK_COND_HALT: case NK_COND_NOVALUE: case NK_COND_SYNTAX: case NK_COND_NOTREADY:
    case NK_COND_FAILURE: case NK_COND_LOSTDIGITS: case NK_NO_OTHERWISE:
        break;
    case NK_COMMAND: case NK_INTERPRET: case NK_NUMERIC_DIGITS: case NK_NUMERIC_FUZZ: case NK_NUMERIC_FORM_VALUE:
    case NK_SIGNAL_VALUE: case NK_OPTIONS: case NK_TO: case NK_BY: case NK_FOR: case NK_WHILE: case NK_UNTIL:
    case NK_DO_COUNT: case NK_NOT: case NK_NEGATE: case NK_PLUS:
        s.child[0] = E;
        break;
    case NK_ADDRESS_VALUE: s.child[0] = E; s.child[1] = opt(kPlaceWith); break;
    case NK_ADDRESS: s.name = kNameRequired; s.child[0] = e; s.child[1] = opt(kPlaceWith); break;
    case NK_CALL: case NK_CALL_STRING: case NK_FUNCTION:
        s.name = kNameRequired;
        s.child[0] = opt(kPlaceArguments);
        break;
    case NK_DO:
        s.child[0] = opt(kPlaceRepetitor);
        s.child[1] = opt(kPlaceDoCondition);
        s.child[2] = S;
        s.child[3] = req(kPlaceEnd);
        break;
    case NK_DO_REP:  // the controlled form; the counted form is checked apart
        s.name = kNameRequired;
        s.child[0] = E;
        s.child[1] = s.child[2] = s.child[3] = opt(kPlaceDoPhrase);
        break;
    case NK_END: case NK_ITERATE: case NK_LEAVE: s.name = kNameOptional; break;
    case NK_DROP: case NK_UPPER: s.child[0] = req(kPlaceNames); break;
    case NK_PROCEDURE: s.child[0] = opt(kPlaceNames); break;
    case NK_EXIT: case NK_RETURN: case NK_SAY: case NK_PUSH: case NK_QUEUE: case NK_SRC_VALUE: s.child[0] = e; break;
    case NK_IF: s.child[0] = req(kPlaceCondition); s.child[1] = req(kPlaceStatement); s.child[2] = S; break;
    case NK_LABEL: case NK_SIGNAL: case NK_SRC_VAR: case NK_PATTERN_STRING: case NK_STEM: case NK_CONSTANT:
    case NK_CONSTANT_NUM: case NK_TAIL_CONST:
        s.name = kNameRequired;
        break;
    case NK_NUMERIC_FORM: s.child[0] = req(kPlaceForm); break;
    case NK_PARSE: s.child[0] = req(kPlaceSource); s.child[1] = req(kPlaceTemplates); break;
    case NK_PULL: s.child[0] = req(kPlaceTemplates); break;
    case NK_SELECT: s.child[0] = req(kPlaceWhens); s.child[1] = req(kPlaceOtherwise); break;
    case NK_WHEN: s.child[0] = req(kPlaceCondition); s.child[1] = req(kPlaceStatement); break;
    case NK_OTHERWISE: s.child[0] = S; break;
    case NK_SIGNAL_TRAP:
        s.name = kNameOptional;
        s.child[0] = req(kPlaceOnOff);
        s.child[1] = req(kPlaceSignalCondition);
        break;
    case NK_CALL_TRAP:
        s.name = kNameOptional;
        s.child[0] = req(kPlaceOnOff);
        s.child[1] = req(kPlaceCallCondition);
        break;
    case NK_TRACE: s.name = kNameOptional; s.child[0] = e; break;
    case NK_ASSIGN: case NK_ASSIGN_NUMERIC: s.child[0] = req(kPlaceVariable); s.child[1] = E; break;
    case NK_SYMBOL:
        s.name = kNameRequired;
        if (place == kPlaceNames) s.child[0] = opt(kPlaceNames);
        break;
    case NK_NAME_INDIRECT: s.name = kNameRequired; s.child[0] = opt(kPlaceNames); break;
    case NK_TAIL_VAR: s.name = kNameRequired; s.child[0] = opt(kPlaceTails); break;
    case NK_COMPOUND: s.name = kNameRequired; s.child[0] = req(kPlaceTails); break;
    case NK_EXPR_LIST: s.child[0] = e; s.child[1] = opt(kPlaceArguments); break;
    case NK_FOLDED:
        if (place == kPlaceArguments) {
            s.child[0] = e;
            s.child[1] = opt(kPlaceArguments);
        } else {
            s.child[0] = E;
        }
        break;
    case NK_TEMPLATE:
        s.child[0] = opt(kPlaceTargets);
        s.child[1] = opt(kPlacePattern);
        s.child[2] = opt(kPlaceTemplate);
        break;
    case NK_TARGET: s.child[0] = opt(kPlaceTargets); s.child[1] = req(kPlaceVariable); break;
    case NK_PLACEHOLDER: s.child[0] = opt(kPlaceTargets); break;
    case NK_PATTERN_VAR: s.child[0] = req(kPlaceVariable); break;
    case NK_POS_PLUS: case NK_POS_MINUS: case NK_POS_ABS:  // a number, or a variable (checked apart)
        s.name = kNameOptional;
        s.child[0] = opt(kPlaceVariable);
        break;
    case NK_REDIRECT:
        if (place == kPlaceWith) s.child[0] = s.child[1] = s.child[2] = opt(kPlaceResource);
        else s.name = kNameOptional;
        break;
    default:
        break;
    }
    return s;
}

struct BlockView {
    const char* p;
    std::size_t size;
    std::uint32_t lines, nodes, root;
    std::size_t node_array, string_area, trailer;
    const char* node(std::uint32_t i) const { return p + node_array + kTokenisedNodeSize * i; }
    std::uint32_t word(std::uint32_t i, int w) const { return word_at(node(i) + 4 * w); }
};

// Steps 1 and 2: header, trailer and pieces.
bool check_frame(const char* block, std::size_t size, BlockView& v) {
    if (!block || size < kTokenisedHeaderSize + kTokenisedTrailerSize) return false;
    if (std::memcmp(block, kMagic, sizeof kMagic) != 0) return false;
    for (std::uint32_t m = 1; m <= 4; ++m)
        if (word_at(block + kOffMarkers + 4 * (m - 1)) != m) return false;
    if (word_at(block + kOffTotalSize) != size) return false;
    if (word_at(block + kOffFormatLevel) != kTokenisedFormatLevel) return false;
    if (std::memcmp(block + size - kTokenisedTrailerSize, kMagic, sizeof kMagic) != 0) return false;
    v.p = block;
    v.size = size;
    v.lines = word_at(block + kOffLineCount);
    v.nodes = word_at(block + kOffNodeCount);
    v.root = word_at(block + kOffRoot);
    if (word_at(block + kOffLineTable) != kTokenisedHeaderSize) return false;
    const std::uint64_t node_array = kTokenisedHeaderSize + std::uint64_t{8} * v.lines;
    const std::uint64_t string_area = node_array + std::uint64_t{kTokenisedNodeSize} * v.nodes;
    if (word_at(block + kOffNodeArray) != node_array) return false;
    if (string_area + kTokenisedTrailerSize > size) return false;
    if (v.nodes >= kNone || (v.root != kNone && v.root >= v.nodes)) return false;
    v.node_array = static_cast<std::size_t>(node_array);
    v.string_area = static_cast<std::size_t>(string_area);
    v.trailer = size - kTokenisedTrailerSize;
    // the line table: entries in order, none reaching past 32 bits
    std::uint64_t end = 0;
    for (std::uint32_t i = 0; i < v.lines; ++i) {
        const char* e = block + kTokenisedHeaderSize + 8 * std::size_t{i};
        const std::uint64_t length = word_at(e), offset = word_at(e + 4);
        if (offset < end || offset + length > std::numeric_limits<std::uint32_t>::max()) return false;
        end = offset + length;
    }
    return true;
}

// Step 3: the string records, back to back from the string area to the
// trailer. `starts` marks the offset of each record (relative to the area).
bool check_strings(const BlockView& v, std::vector<bool>& starts) {
    const std::size_t area = v.trailer - v.string_area;
    starts.assign(area, false);
    std::size_t at = v.string_area;
    while (at < v.trailer) {
        if (v.trailer - at < 8) return false;
        const std::uint64_t n = word_at(v.p + at);
        const std::uint64_t rec = record_size(n);
        if (rec > v.trailer - at) return false;
        for (std::uint64_t i = 4 + n; i < rec; ++i)
            if (v.p[at + i] != 0) return false;
        starts[at - v.string_area] = true;
        at += static_cast<std::size_t>(rec);
    }
    return true;
}

bool string_ref_ok(const BlockView& v, const std::vector<bool>& starts, std::uint32_t ref) {
    return ref >= v.string_area && ref < v.trailer && starts[ref - v.string_area];
}

// Step 4: each node record on its own.
bool check_records(const BlockView& v, const std::vector<bool>& starts) {
    for (std::uint32_t i = 0; i < v.nodes; ++i) {
        const std::uint32_t kind = v.word(i, kWKind);
        if (!is_known_kind(kind) || v.word(i, kWNumber) != i) return false;
        const std::uint32_t name = v.word(i, kWName);
        if (name != 0 && !string_ref_ok(v, starts, name)) return false;
        for (int w : {kWChild0, kWChild1, kWChild2, kWChild3, kWNext}) {
            const std::uint32_t r = v.word(i, w);
            if (r != kNone && r >= v.nodes) return false;
        }
        const std::uint32_t extra = v.word(i, kWExtra);
        bool ok;
        switch (kind) {
        case NK_FOLDED: ok = extra == 0 || string_ref_ok(v, starts, extra); break;
        case NK_ADDRESS_VALUE: case NK_LABEL: ok = extra <= 1; break;
        case NK_PARSE: ok = extra <= (kParseUpper | kParseLower | kParseCaseless); break;
        case NK_REDIRECT: {
            const bool resource = v.word(i, kWChild0) == kNone && v.word(i, kWChild1) == kNone &&
                                  v.word(i, kWChild2) == kNone;
            ok = resource ? extra <= 0xFF : extra == 0;
            break;
        }
        default: ok = is_comparison(static_cast<int>(kind)) ? extra <= 0xFF : extra == 0; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Step 5: the tree from the root.
bool check_tree(const BlockView& v, std::vector<std::uint8_t>& seen) {
    seen.assign(v.nodes, 0);
    struct Item {
        std::uint32_t node;
        Place place;
    };
    std::vector<Item> work;
    if (v.root != kNone) work.push_back({v.root, kPlaceStatement});
    auto follow = [&](std::uint32_t ref, const Slot& slot) {
        if (ref == kNone) return slot.rule != Slot::kRequired;
        if (slot.rule == Slot::kEmpty) return false;
        work.push_back({ref, slot.place});
        return true;
    };
    while (!work.empty()) {
        const Item it = work.back();
        work.pop_back();
        const std::uint32_t i = it.node;
        if (seen[i]) return false;  // reached twice: a cycle or a shared node
        seen[i] = 1;
        const int k = static_cast<int>(v.word(i, kWKind));
        if (!kind_fits(it.place, k)) return false;
        const std::uint32_t c[4] = {v.word(i, kWChild0), v.word(i, kWChild1), v.word(i, kWChild2),
                                    v.word(i, kWChild3)};
        const bool named = v.word(i, kWName) != 0;
        Shape s = shape_of(k, it.place);
        // the forms a kind has besides its general shape
        if (k == NK_DO_REP && !named) {  // DO expr
            s.name = kNameOptional;
            s.child[0] = kNothing;
            s.child[1] = req(kPlaceDoCount);
            s.child[2] = s.child[3] = kNothing;
        }
        if (k == NK_DO_REP && named) {  // TO, BY and FOR at most once each, packed from c1 on
            int kinds = 0;
            bool gap = false;
            for (int j = 1; j <= 3; ++j) {
                if (c[j] == kNone) { gap = true; continue; }
                if (gap) return false;
                const int bit = 1 << (v.word(c[j], kWKind) & 31);
                if (kinds & bit) return false;
                kinds |= bit;
            }
        }
        if ((k == NK_POS_PLUS || k == NK_POS_MINUS || k == NK_POS_ABS) && named == (c[0] != kNone)) return false;
        if (k == NK_TEMPLATE && c[2] != kNone && c[1] == kNone) return false;
        if (k == NK_REDIRECT && it.place == kPlaceWith && c[0] == kNone && c[1] == kNone && c[2] == kNone)
            return false;
        if (k == NK_FOLDED && it.place != kPlaceArguments && v.word(i, kWExtra) == 0) return false;
        if (s.name == kNameRequired && !named) return false;
        if (s.name == kNameNone && named) return false;
        for (int j = 0; j < 4; ++j)
            if (!follow(c[j], s.child[j])) return false;
        if (!follow(v.word(i, kWNext), s.next)) return false;
    }
    // step 6: every label is a reached one
    for (std::uint32_t i = 0; i < v.nodes; ++i)
        if (v.word(i, kWKind) == NK_LABEL && !seen[i]) return false;
    return true;
}

// `seen` marks the nodes the tree reaches.
bool check_all(const char* block, std::size_t size, BlockView& v, std::vector<std::uint8_t>& seen) {
    if (!check_frame(block, size, v)) return false;
    std::vector<bool> starts;
    if (!check_strings(v, starts) || !check_records(v, starts)) return false;
    return check_tree(v, seen);
}

}  // namespace

bool check_tokenised(const char* block, std::size_t size) {
    BlockView v{};
    std::vector<std::uint8_t> seen;
    try {
        return check_all(block, size, v, seen);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// ---- Loading ----

Handle<ParseResult> load_tokenised(Interpreter& interp, const char* block, std::size_t size, const char* source,
                                   std::size_t source_length) {
    BlockView v{};
    std::vector<std::uint8_t> seen;
    if (!check_all(block, size, v, seen)) return {};
    Handle<ParseResult> r(new ParseResult());
    r->interp = &interp;
    r->token_line = -1;
    // source lines only for a text whose length fits the line table
    if (source && source_length != 0 && v.lines != 0) {
        const char* last = block + kTokenisedHeaderSize + 8 * std::size_t{v.lines - 1};
        const std::uint64_t end = std::uint64_t{word_at(last)} + word_at(last + 4);
        if (source_length >= end && source_length <= end + 3) {
            r->lines.resize(v.lines);
            for (std::uint32_t i = 0; i < v.lines; ++i) {
                const char* e = block + kTokenisedHeaderSize + 8 * std::size_t{i};
                r->lines[i] = SourceLine{word_at(e), word_at(e + 4)};
            }
            r->owned_source.assign(source, source_length);
            r->source = r->owned_source.data();
            r->source_length = source_length;
        }
    }
    std::vector<ParseNode*> nodes(v.nodes);
    for (std::uint32_t i = 0; i < v.nodes; ++i)
        nodes[i] = tree_new_node(*r, static_cast<NodeKind>(v.word(i, kWKind)));
    auto node_at = [&](std::uint32_t ref) { return ref == kNone ? nullptr : nodes[ref]; };
    auto string_at = [&](std::uint32_t ref) {
        const std::uint32_t n = word_at(block + ref);
        return str_make(interp, block + ref + 4, n).release();
    };
    for (std::uint32_t i = 0; i < v.nodes; ++i) {
        ParseNode& n = *nodes[i];
        n.column = static_cast<std::int32_t>(v.word(i, kWColumn));
        n.line = static_cast<std::int32_t>(v.word(i, kWLine));
        // a node the tree does not reach (one the parser set aside) is
        // carried as an empty NOP: nothing refers to it, and whatever walks
        // the node blocks finds no shape there that the check has not seen
        if (!seen[i]) {
            n.kind = NK_NOP;
            continue;
        }
        const std::uint32_t name = v.word(i, kWName);
        if (name != 0) n.name = string_at(name);
        if (n.kind == NK_LABEL) r->labels.push_back(&n);
        const std::uint32_t extra = v.word(i, kWExtra);
        if (n.kind == NK_FOLDED) n.extra.value = extra ? string_at(extra) : nullptr;
        else n.extra.bits = extra;
        for (int c = 0; c < 4; ++c) n.child[c] = node_at(v.word(i, kWChild0 + c));
        n.next = node_at(v.word(i, kWNext));
    }
    // what the parser derives from the tree and the block does not hold:
    // the line of its SELECT in a missing OTHERWISE
    for (ParseNode* n : nodes)
        if (n->kind == NK_SELECT && n->child[1]->kind == NK_NO_OTHERWISE)
            n->child[1]->extra.bits = static_cast<std::uintptr_t>(n->line);
    r->root = node_at(v.root);
    return r;
}
