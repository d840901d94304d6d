// The parse tree of a REXX program: node kinds, the node record, the parse
// result with its label list and source lines, node allocation, release and
// the text dumps used by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/interp_state.h"
#include "core/strings.h"

// Every node kind with its fixed value. The values are part of the tokenised
// program format and of the engine's dispatch, so they never change. Values
// 2, 3 and 44 are not used.
#define TOLMAR_NODE_KINDS(X)                                                   \
    X(NK_KEYWORD_PENDING, 0)   /* NUMERIC/PARSE node before its rule ends */   \
    X(NK_NOP, 1)                                                               \
    X(NK_COMMAND, 4)           /* c0 expression */                             \
    X(NK_ADDRESS_VALUE, 5)     /* c0 expr, c1 redirect; extra 1 = (expr) */    \
    X(NK_ADDRESS, 6)           /* name env, c0 command, c1 redirect */         \
    X(NK_ADDRESS_SWAP, 7)                                                      \
    X(NK_CALL, 8)              /* name routine, c0 argument list */            \
    X(NK_DO, 9)                /* c0 repetitor, c1 conditional, c2 body, c3 END */ \
    X(NK_DO_REP, 10)           /* name var; c0 start; c1..c3 TO/BY/FOR or c1 DO_COUNT */ \
    X(NK_FOREVER, 11)                                                          \
    X(NK_TO, 12)               /* c0 expression */                             \
    X(NK_BY, 13)                                                               \
    X(NK_FOR, 14)                                                              \
    X(NK_WHILE, 15)                                                            \
    X(NK_UNTIL, 16)                                                            \
    X(NK_DROP, 17)             /* c0 name list */                              \
    X(NK_EXIT, 18)             /* c0 expression or null */                     \
    X(NK_IF, 19)               /* c0 condition, c1 THEN list, c2 ELSE list */  \
    X(NK_INTERPRET, 20)                                                        \
    X(NK_ITERATE, 21)          /* name or null */                              \
    X(NK_LABEL, 22)            /* name; extra 1 inside DO/IF/SELECT */         \
    X(NK_LEAVE, 23)                                                            \
    X(NK_NUMERIC_DIGITS, 24)                                                   \
    X(NK_NUMERIC_FORM, 25)     /* c0 NK_SCIENTIFIC or NK_ENGINEERING */        \
    X(NK_NUMERIC_FUZZ, 26)                                                     \
    X(NK_SCIENTIFIC, 27)                                                       \
    X(NK_ENGINEERING, 28)                                                      \
    X(NK_PARSE, 29)            /* c0 source, c1 templates; extra 1 UPPER 2 LOWER 4 CASELESS */ \
    X(NK_SRC_ARG, 30)                                                          \
    X(NK_SRC_LINEIN, 31)       /* LINEIN and EXTERNAL */                       \
    X(NK_SRC_PULL, 32)                                                         \
    X(NK_SRC_SOURCE, 33)                                                       \
    X(NK_SRC_VAR, 34)          /* name variable */                             \
    X(NK_SRC_VALUE, 35)        /* c0 expression or null */                     \
    X(NK_SRC_VERSION, 36)                                                      \
    X(NK_PROCEDURE, 37)        /* c0 EXPOSE name list or null */               \
    X(NK_PULL, 38)             /* c0 template */                               \
    X(NK_PUSH, 39)                                                             \
    X(NK_QUEUE, 40)                                                            \
    X(NK_RETURN, 41)                                                           \
    X(NK_SAY, 42)                                                              \
    X(NK_SELECT, 43)           /* c0 WHEN list, c1 OTHERWISE / NO_OTHERWISE */ \
    X(NK_WHEN, 45)             /* c0 condition, c1 statement list */           \
    X(NK_OTHERWISE, 46)        /* c0 statement list or null */                 \
    X(NK_SIGNAL_VALUE, 47)                                                     \
    X(NK_SIGNAL, 48)           /* name label */                                \
    X(NK_SIGNAL_TRAP, 49)      /* c0 ON/OFF, c1 condition, name NAME target */ \
    X(NK_ON, 50)                                                               \
    X(NK_OFF, 51)                                                              \
    X(NK_COND_ERROR, 52)                                                       \
    X(NK_COND_HALT, 53)                                                        \
    X(NK_COND_NOVALUE, 54)                                                     \
    X(NK_COND_SYNTAX, 55)                                                      \
    X(NK_TRACE, 56)            /* name TRACE word, or c0 expression */         \
    X(NK_UPPER, 57)            /* c0 name list */                              \
    X(NK_ASSIGN, 58)           /* c0 target (SYMBOL/COMPOUND/STEM), c1 expr */ \
    X(NK_NOT, 59)                                                              \
    X(NK_ADD, 60)                                                              \
    X(NK_EQ, 61)               /* extra: operand flags */                      \
    X(NK_SUB, 62)                                                              \
    X(NK_MUL, 63)                                                              \
    X(NK_DIV, 64)                                                              \
    X(NK_REMAINDER, 65)                                                        \
    X(NK_OR, 66)                                                               \
    X(NK_AND, 67)                                                              \
    X(NK_XOR, 68)                                                              \
    X(NK_POWER, 69)                                                            \
    X(NK_CONCAT, 70)                                                           \
    X(NK_CONCAT_BLANK, 71)                                                     \
    X(NK_GE, 72)                                                               \
    X(NK_LE, 73)                                                               \
    X(NK_GT, 74)                                                               \
    X(NK_LT, 75)                                                               \
    X(NK_NE, 76)                                                               \
    X(NK_SYMBOL, 77)           /* name; in a name list c0 is the next entry */ \
    X(NK_CONSTANT_NUM, 78)     /* not made by the parser; as NK_CONSTANT */    \
    X(NK_CONSTANT, 79)         /* name the value */                            \
    X(NK_NEGATE, 80)                                                           \
    X(NK_STRICT_EQ, 81)                                                        \
    X(NK_STRICT_NE, 82)                                                        \
    X(NK_INTDIV, 83)                                                           \
    X(NK_CALL_STRING, 84)      /* name routine, c0 argument list */            \
    X(NK_FUNCTION, 85)         /* name routine (upper case), c0 arguments */   \
    X(NK_TEMPLATE, 86)         /* c0 targets, c1 pattern, c2 rest */           \
    X(NK_PATTERN_STRING, 87)   /* name the string */                           \
    X(NK_PATTERN_VAR, 88)      /* c0 symbol node */                            \
    X(NK_TARGET, 89)           /* c0 next target, c1 symbol node */            \
    X(NK_PLACEHOLDER, 90)      /* c0 next target */                            \
    X(NK_POS_PLUS, 91)         /* name number, or c0 variable */               \
    X(NK_POS_MINUS, 92)                                                        \
    X(NK_POS_ABS, 93)                                                          \
    X(NK_EXPR_LIST, 94)        /* c0 expression or null, c1 next entry */      \
    X(NK_COND_NOTREADY, 95)                                                    \
    X(NK_COND_FAILURE, 96)                                                     \
    X(NK_END, 97)              /* name the symbol after END or null */         \
    X(NK_CALL_TRAP, 98)        /* c0 ON/OFF, c1 condition, name NAME target */ \
    X(NK_NO_OTHERWISE, 99)     /* extra the line of its SELECT */              \
    X(NK_NAME_INDIRECT, 100)   /* name symbol, c0 next entry */                \
    X(NK_CALL_RESOLVED_1, 101) /* engine: internal label; extra the label */   \
    X(NK_CALL_RESOLVED_2, 102) /* engine: built-in function */                 \
    X(NK_CALL_RESOLVED_3, 103) /* engine: external routine */                  \
    X(NK_TAIL_CONST, 104)      /* name text, c0 next tail part */              \
    X(NK_TAIL_VAR, 105)        /* name symbol, c0 next tail part */            \
    X(NK_COMPOUND, 106)        /* name stem "A.", c0 first tail part */        \
    X(NK_STEM, 107)            /* name "A." */                                 \
    X(NK_STR_EQ, 108)                                                          \
    X(NK_STR_NE, 109)                                                          \
    X(NK_STR_GT, 110)                                                          \
    X(NK_STR_GE, 111)                                                          \
    X(NK_STR_LT, 112)                                                          \
    X(NK_STR_LE, 113)                                                          \
    X(NK_NUM_EQ, 114)                                                          \
    X(NK_NUM_NE, 115)                                                          \
    X(NK_NUM_GT, 116)                                                          \
    X(NK_NUM_GE, 117)                                                          \
    X(NK_NUM_LT, 118)                                                          \
    X(NK_NUM_LE, 119)                                                          \
    X(NK_ASSIGN_NUMERIC, 120)  /* as NK_ASSIGN; expression is arithmetic */    \
    X(NK_FOLDED, 121)          /* extra.value folded string; c0 expression */  \
    X(NK_PLUS, 122)                                                            \
    X(NK_OPTIONS, 123)                                                         \
    X(NK_NUMERIC_FORM_VALUE, 124)                                              \
    X(NK_NUMERIC_DIGITS_DEFAULT, 125)                                          \
    X(NK_NUMERIC_FUZZ_DEFAULT, 126)                                            \
    X(NK_NUMERIC_FORM_DEFAULT, 127)                                            \
    X(NK_STRICT_NGT, 128)                                                      \
    X(NK_STRICT_NLT, 129)                                                      \
    X(NK_STRICT_GT, 130)                                                       \
    X(NK_STRICT_GE, 131)                                                       \
    X(NK_STRICT_LT, 132)                                                       \
    X(NK_STRICT_LE, 133)                                                       \
    X(NK_REDIRECT, 134)        /* WITH: c0 input c1 output c2 error; resource: name, extra bits */ \
    X(NK_COND_LOSTDIGITS, 135)                                                 \
    X(NK_DO_COUNT, 136)        /* c0 expression */                             \
    /* Shapes the engine's quicken_tree gives clauses before a tree runs,   */ \
    /* each with its parts as in the kind it replaces; each falls back to   */ \
    /* that kind's general path whenever its quick reading does not apply.  */ \
    X(NK_ASSIGN_ARITH, 137)    /* simple variable = arithmetic without calls */ \
    X(NK_ASSIGN_APPEND, 138)   /* v = v || e, or v = v e: appended in place */ \
    X(NK_ASSIGN_LEAF, 139)     /* simple variable = a variable or a literal */ \
    X(NK_ASSIGN_COMPOUND, 140) /* compound variable = expression */            \
    X(NK_ASSIGN_UPDATE, 141)   /* c.t = c.t op e: one slot read and written */  \
    X(NK_IF_FLAG, 142)         /* IF a variable that may hold 0 or 1 */         \
    X(NK_IF_LITERAL, 143)      /* IF var op whole-number literal; extra.bits  */ \
                               /* the comparison mask and the literal        */ \
    X(NK_SELECT_SWITCH, 144)   /* SELECT whose first WHENs test one variable  */ \
                               /* against literals; runtime_cache the table  */

enum NodeKind : std::uint8_t {
#define TOLMAR_NK_ENUM(name, value) name = value,
    TOLMAR_NODE_KINDS(TOLMAR_NK_ENUM)
#undef TOLMAR_NK_ENUM
};

// The name of a kind ("NK_SAY"), or "NK_?" for a value that names no kind.
const char* tree_kind_name(int kind);

// Operand flags in `extra.bits` of NK_EQ and NK_GE..NK_NE when the parser
// did not specialise the comparison.
enum CompareOperandFlag : std::uint32_t {
    kCmpLeftNumber = 1u << 0,    // left operand is a numeric constant
    kCmpRightNumber = 1u << 1,
    kCmpLeftSymbol = 1u << 2,    // left operand is a simple symbol
    kCmpRightSymbol = 1u << 3,
    kCmpLeftCompound = 1u << 4,  // left operand is a compound symbol
    kCmpRightCompound = 1u << 5,
};

// Option bits in `extra.bits` of NK_PARSE.
enum ParseOptionFlag : std::uint32_t { kParseUpper = 1, kParseLower = 2, kParseCaseless = 4 };

// `extra.bits` of an NK_REDIRECT resource node. A resource with no name and
// no bits is NORMAL.
constexpr std::uint32_t kRedirAppend = 1u << 0;
constexpr int kRedirKindShift = 3;  // bits 3-5: 1 STREAM, 2 STEM, 3 LIFO, 4 FIFO
constexpr std::uint32_t kRedirKindMask = 7u << kRedirKindShift;
constexpr int kRedirNameShift = 6;  // bits 6-7: 1 literal name, 2 variable whose value is the name
constexpr std::uint32_t kRedirNameMask = 3u << kRedirNameShift;
enum RedirectResource : std::uint32_t { kResStream = 1, kResStem = 2, kResLifo = 3, kResFifo = 4 };
enum RedirectNameKind : std::uint32_t { kResNameLiteral = 1, kResNameVariable = 2 };

// Base of whatever the engine hangs on a node at run time (runtime_cache,
// and extra.cache of constants and symbols). The tree deletes it with the
// node; an owner may also delete and clear it earlier. Caches are the only
// part of a tree that changes while it runs: they are `mutable`, and the
// engine fills them in through const nodes. Kinds and `extra` words are
// settled by the parser, and by quicken_tree once before the tree runs.
struct NodeCache {
    virtual ~NodeCache() = default;
};

// The kind-dependent word of a node. Ownership by kind:
//  - NK_FOLDED: `value` is the folded string (or null), owned by the tree;
//  - NK_CONSTANT, NK_CONSTANT_NUM, NK_SYMBOL, NK_TAIL_CONST, NK_TAIL_VAR,
//    NK_COMPOUND, NK_STEM: `cache` is an engine-owned cache (or null),
//    deleted with the tree;
//  - NK_CALL_RESOLVED_1: `node` the label; NK_CALL_RESOLVED_2: `ptr` the
//    built-in's row; NK_CALL_RESOLVED_3: `site` the external routine's
//    search record (none of them owned);
//  - every other kind: `bits` (flags, option set, operand flags), 0 unless
//    the kind table says otherwise.
struct ExternalSite;
union NodeExtra {
    std::uintptr_t bits;
    CountedString* value;
    mutable NodeCache* cache;
    const ParseNode* node;
    const void* ptr;
    ExternalSite* site;
};

// One node of the parse tree. Nodes live in the tree's node blocks and are
// released together with the tree; no node is ever freed alone.
struct ParseNode {
    NodeKind kind;                 // what the node is
    std::int32_t column;           // column of the token that started it, or -1
    std::int32_t line;             // line of that token, or -1
    CountedString* name;           // symbol, label, literal, routine or environment name; owned by the tree
    mutable NodeCache* runtime_cache;  // null after parsing; the engine's, deleted with the tree
    ParseNode* child[4];           // sub-trees, meaning per kind
    NodeExtra extra;               // kind-dependent word (see NodeExtra)
    ParseNode* next;               // next node of a statement, argument, name or template chain
    std::uint32_t number;          // serial number in order of creation within one parse

    std::string_view name_view() const { return name ? name->view() : std::string_view(); }
};

// Deletes and clears a node's runtime_cache.
void tree_clear_cache(ParseNode& node);

// Nodes are allocated in blocks; the blocks of one tree form a list in order
// of creation, so walking them visits every node by serial number.
constexpr std::uint32_t kNodeBlockSize = 157;
struct NodeBlock {
    NodeBlock* next = nullptr;          // the next (younger) block
    std::uint32_t capacity = kNodeBlockSize;
    std::uint32_t used = 0;             // nodes in use
    std::uint32_t first_number = 0;     // serial number of nodes[0]
    ParseNode nodes[kNodeBlockSize];
};

// One source line: its length without the terminator and its offset in the
// tree's source text.
struct SourceLine {
    std::uint32_t length;
    std::uint32_t offset;
};

// What a parse hands back. It owns every node, the label list, the source
// lines and the text they refer to. Release it with release_tree (or let its
// Handle do so).
struct ParseResult {
    std::vector<SourceLine> lines;     // line n is lines[n - 1]
    std::string owned_source;          // the text lines refer to (when the tree owns it)
    const char* source = nullptr;      // start of the text lines refer to
    std::size_t source_length = 0;

    std::int32_t token_line = 1;       // line of the token the parser read last (for error 64.1)

    std::vector<ParseNode*> labels;    // every label clause, in source order
    NodeCache* label_index = nullptr;  // built by the engine on the first label lookup; deleted with the tree

    bool quickened = false;            // quicken_tree has run over it
    int status = 0;                    // 0 success; 1 uncaught syntax error; 2 parser nesting exhausted
    ParseNode* root = nullptr;         // the program's statement list (may be null: empty program)
    NodeBlock* first_block = nullptr;  // node blocks, oldest first
    NodeBlock* last_block = nullptr;
    std::uint32_t node_count = 0;      // nodes created (serial numbers 0 .. node_count-1)
    Interpreter* interp = nullptr;

    ParseResult() = default;
    ParseResult(const ParseResult&) = delete;
    ParseResult& operator=(const ParseResult&) = delete;

    std::size_t line_count() const { return lines.size(); }
    // Line n (from 1) of the source without its terminator; empty when out of range.
    std::string_view line_text(std::size_t n) const {
        if (n == 0 || n > lines.size() || source == nullptr) return {};
        const SourceLine& l = lines[n - 1];
        return {source + l.offset, l.length};
    }
};

template <>
void Owned<ParseResult>::operator()(ParseResult* p) const;

// Releases every node with the strings and caches it owns, the node blocks,
// the label list and index, and the source lines, then the record itself.
void release_tree(Interpreter& interp, ParseResult* result);

// A new zero-filled node in `result`'s blocks with the next serial number and
// line and column -1 (for the tokenised-program loader).
ParseNode* tree_new_node(ParseResult& result, NodeKind kind);

// Stable indented text form of a statement list (or any sub-tree with its
// `next` chain): one node per line, children indented by two blanks and
// tagged c0..c3, names quoted, `extra` shown when it is a flag word.
// With `positions`, each line also shows @line:column.
std::string tree_dump(const ParseNode* root, bool positions = false);

// Compact one-line form for tests: constants as 'text', simple symbols bare,
// other nodes KIND"name"{extra}(c0,c1,...) without the NK_ prefix, null
// children "-", trailing nulls dropped, a chain of several nodes in [a; b].
std::string tree_dump_compact(const ParseNode* node);
