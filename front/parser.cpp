// The parser: builds the parse tree from the scanner's tokens.
#include "front/parser.h"

#include <cstring>

#include "core/error.h"
#include "core/memory.h"
#include "front/scanner.h"

// ---- The parser ----
//
// A recursive-descent parser over the scanner's tokens. Every instruction
// builds its node when its keyword is read; expressions are parsed by
// precedence climbing. Nesting is counted so that no input can exhaust the
// native stack: past kParseMaxDepth the parse ends with status 2.
namespace {

// Thrown by Depth when nesting passes kParseMaxDepth and caught in run_parse, which turns it into
// status 2. It carries no data and raises no REXX error.
struct ParseExhausted {};

// What the error machinery needs to know about a running parse. The scanner pointer refers to the
// Parser local to run_parse, so it is valid just as long as that call runs. `base` is added to the
// line numbers when an error line is reported.
struct ActiveParse {
    Scanner* scanner = nullptr;
    int base = 0;
    int line = 0;  // line noted for the error being raised, 0 = none
};

}  // namespace

// The parser's state: the parse running (parses nest: a parse saves the
// one it interrupts and puts it back).
struct FrontState {
    // run_parse saves this record, fills it for its own parse and puts the old one back on
    // leaving. A null scanner means that no parse is running.
    ActiveParse active;
};

namespace {

// Tested together with kOptStrictAnsi in the Parser constructor: call_lists_ becomes true when
// this bit is set and the other is clear, so the strict bit wins when both are given.
constexpr std::uint32_t kOptCallsAsFuncs = 1u << 19;
constexpr std::uint32_t kOptStrictAnsi = 1u << 12;

// A statement or argument list under construction.
struct List {
    // Head and tail of a chain linked through ParseNode::next. The List owns nothing and copies no
    // nodes. Argument entries are chained through child[1] instead, so code building those sets
    // head and last by hand and must not call add.
    ParseNode* head = nullptr;
    ParseNode* last = nullptr;
    // Appends a node or a whole chain; null is ignored, so a caller can pass on a result without
    // testing it. The walk at the end moves `last` to the true tail when `n` brought followers
    // along; without it the next add would cut those followers off.
    void add(ParseNode* n) {
        if (!n) return;
        if (last) last->next = n; else head = n;
        last = n;
        while (last->next) last = last->next;
    }
    // Links the other list's nodes in without copying them. Both lists then share the chain, so
    // the source must be reset before it is filled again, as parse_if does with `trailing`.
    void add_list(const List& o) { if (o.head) add(o.head); }
};

// A valid REXX number: blanks, sign, digits with at most one period,
// exponent, blanks.
bool is_number(std::string_view s) {
    // One pass with `i` as the read position; every part is optional except at least one digit. "
    // - 12.5e+3 " is accepted, while "", ".", "1e" and "1 2" are not.
    std::size_t i = 0, n = s.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && blank(s[i])) ++i;
    // Blanks may also stand between the sign and the digits, so "- 5" is a number.
    if (i < n && (s[i] == '+' || s[i] == '-')) { ++i; while (i < n && blank(s[i])) ++i; }
    bool digits = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; digits = true; }
    // The period needs digits on one side only: "5." and ".5" both pass, because `digits` may be
    // set before or after it.
    if (i < n && s[i] == '.') { ++i; while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; digits = true; } }
    // Rejects a lone sign, a lone period and text made of blanks alone.
    if (!digits) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        bool ed = false;
        while (i < n && s[i] >= '0' && s[i] <= '9') { ++i; ed = true; }
        // An exponent letter must be followed by a digit, so "1E" and "1E+" fail here.
        if (!ed) return false;
    }
    while (i < n && blank(s[i])) ++i;
    // Anything left over after the trailing blanks makes the text no number: for "1 2" the scan
    // stops at the 2, with i = 2 and n = 3.
    return i == n;
}

// Tells whether a node is known at parse time to give a number. A constant is judged by its text,
// other nodes by their kind. The bare ranges are NodeKind values, so renumbering that enum
// requires changing them too.
bool is_numeric_kind(const ParseNode* n) {
    int k = n->kind;
    if (k == NK_CONSTANT || k == NK_CONSTANT_NUM) return is_number(n->name_view());
    return (k >= 60 && k <= 65) || (k >= 72 && k <= 76) || k == 80 || k == 83 ||
           (k >= 108 && k <= 119) || k == 122;
}

// The tokens an operand can begin with, prefix operators included. parse_binary also applies this
// to the token after a blank, to tell a concatenating blank from a meaningless one.
bool is_term_start(TokenType t) {
    switch (t) {
    case T_VARIABLE_SYMBOL: case T_CONSTANT_SYMBOL: case T_STRING_LITERAL: case T_HEX_LITERAL:
    case T_BIN_LITERAL: case T_SYMBOL_CALL: case T_STRING_CALL: case T_LPAREN: case T_NOT:
    case T_PLUS: case T_MINUS:
        return true;
    default:
        return false;
    }
}

// Binding strength of a binary operator token (0: not one).
int binary_level(TokenType t) {
    // A higher result binds tighter. Expressions start with a minimum of 1, so 0 ends the climb
    // for any token that is no operator.
    switch (t) {
    case T_OR: case T_XOR: return 1;
    case T_AND: return 2;
    case T_EQ: case T_NE: case T_GT: case T_LT: case T_GE: case T_LE: case T_STRICT_EQ:
    case T_STRICT_NE: case T_STRICT_GT: case T_STRICT_LT: case T_STRICT_GE: case T_STRICT_LE:
    case T_STRICT_NGT: case T_STRICT_NLT:
        return 3;
    case T_CONCAT: case T_BLANK: return 4;
    case T_PLUS: case T_MINUS: return 5;
    case T_MUL: case T_DIV: case T_INTDIV: case T_REM: return 6;
    case T_POWER: return 7;
    default: return 0;
    }
}

// Must cover every token for which binary_level gives a non-zero level, since parse_binary calls
// it for exactly those. A new operator therefore needs an entry in both switches, or its node
// would be left as NK_KEYWORD_PENDING.
NodeKind binary_kind(TokenType t) {
    switch (t) {
    case T_OR: return NK_OR;
    case T_XOR: return NK_XOR;
    case T_AND: return NK_AND;
    case T_EQ: return NK_EQ;
    case T_NE: return NK_NE;
    case T_GT: return NK_GT;
    case T_LT: return NK_LT;
    case T_GE: return NK_GE;
    case T_LE: return NK_LE;
    case T_STRICT_EQ: return NK_STRICT_EQ;
    case T_STRICT_NE: return NK_STRICT_NE;
    case T_STRICT_GT: return NK_STRICT_GT;
    case T_STRICT_LT: return NK_STRICT_LT;
    case T_STRICT_GE: return NK_STRICT_GE;
    case T_STRICT_LE: return NK_STRICT_LE;
    case T_STRICT_NGT: return NK_STRICT_NGT;
    case T_STRICT_NLT: return NK_STRICT_NLT;
    case T_CONCAT: return NK_CONCAT;
    case T_BLANK: return NK_CONCAT_BLANK;
    case T_PLUS: return NK_ADD;
    case T_MINUS: return NK_SUB;
    case T_MUL: return NK_MUL;
    case T_DIV: return NK_DIV;
    case T_INTDIV: return NK_INTDIV;
    case T_REM: return NK_REMAINDER;
    case T_POWER: return NK_POWER;
    default: return NK_KEYWORD_PENDING;
    }
}

// Only constants joined by concatenations (the material of folding).
bool is_constant_concat(const ParseNode* n, bool& has_concat) {
    // `has_concat` is set here but not cleared, so the caller must pass it in as false. It
    // separates a lone constant, which needs no joining, from a real concatenation. A null node
    // gives false.
    if (n == nullptr) return false;
    if (n->kind == NK_CONSTANT || n->kind == NK_CONSTANT_NUM) return true;
    if (n->kind == NK_CONCAT || n->kind == NK_CONCAT_BLANK) {
        has_concat = true;
        return is_constant_concat(n->child[0], has_concat) && is_constant_concat(n->child[1], has_concat);
    }
    return false;
}

// Requires a tree that is_constant_concat has accepted, because any other kind is taken for a
// concatenation and its two children are followed. Appends left to right: 'a' 'b'||'c' is a blank
// concatenation inside a plain one and gives "a bc".
void fold_value(const ParseNode* n, std::string& out) {
    if (n->kind == NK_CONSTANT || n->kind == NK_CONSTANT_NUM) { out += n->name_view(); return; }
    fold_value(n->child[0], out);
    if (n->kind == NK_CONCAT_BLANK) out += ' ';
    fold_value(n->child[1], out);
}

// One object serves one parse. A parsing method is entered with tok_ on the first token of its
// construct and leaves tok_ on the first token it did not use; the clause end after an instruction
// is left for parse_clause_ends. Errors leave by raise_error, too deep nesting by ParseExhausted,
// so counters need no repair on those paths.
class Parser {
public:
    // The scanner gets its input afterwards, from run_parse through scanner(), and must have it
    // before parse_program reads the first token.
    Parser(Interpreter& interp, ParseResult& r, std::uint32_t options)
        : interp_(interp), r_(r), sc_(interp, r),
          call_lists_((options & kOptCallsAsFuncs) && !(options & kOptStrictAnsi)) {}

    Scanner& scanner() { return sc_; }

    // Labels and empty clauses before the first instruction are taken here; later ones are
    // collected after the instruction they follow. The root is stored last and stays null for a
    // text without labels or instructions.
    void parse_program() {
        advance();
        List body;
        parse_labels_and_ends(body);
        while (tok_.type != T_EOF) parse_statement_into(body);
        r_.root = body.head;
    }

private:
    // ---- tokens ----
    void advance() {
        // A token already fetched by lookahead must be handed out before the scanner is asked
        // again, or tokens would be lost.
        if (have_la_) { tok_ = std::move(la_); have_la_ = false; }
        else sc_.next_token(tok_);
        // Follows the current token and not the one looked ahead at, which may stand on a later
        // line.
        r_.token_line = tok_.line;
    }
    // Fetches at most one token ahead. The reference is good until the next advance, which moves
    // the token out. The token is scanned under the scanner settings in force at this moment, so
    // redirect_mask must be set before the word it governs is fetched.
    const Token& lookahead() {
        if (!have_la_) { sc_.next_token(la_); have_la_ = true; }
        return la_;
    }
    bool is_kw(Keyword k) const { return tok_.type == T_KEYWORD && tok_.kw == k; }
    // The end of the text closes a clause as well, so the last instruction needs no terminator.
    bool at_clause_end() const { return tok_.type == T_CLAUSE_END || tok_.type == T_EOF; }
    void skip_blank() { if (tok_.type == T_BLANK) advance(); }

    // Notes the current token's line first, because the scanner may already be further on after a
    // lookahead, and parse_current_line prefers a noted line to the scanner's.
    [[noreturn]] void error(int n, int s, ErrorInserts inserts = {}) {
        scan_note_error_line(interp_, tok_.line);
        raise_error(interp_, n, s, inserts);
    }
    // Raises with the current token's text as the insert, so it must be called before advancing
    // past the offending token.
    [[noreturn]] void error_tok(int n, int s) { error(n, s, {std::string_view(tok_.text)}); }
    // Picks the message for a token that cannot continue the clause. "say 1)" ends its expression
    // at the parenthesis and comes here through expect_clause_end, giving 37.1 for a comma but
    // 37.2 for this case; tokens without a special message give 21.1.
    [[noreturn]] void error_junk() {
        if (tok_.type == T_RPAREN) error(37, 2);
        if (tok_.type == T_COMMA) error(37, 1);
        if (tok_.type == T_NOT) error_tok(35, 1);  // a prefix operator right after a term
        error_tok(21, 1);
    }
    // Checks for the clause end without consuming it. parse_clause_ends does that later, because
    // the labels behind it have to be collected at the same time.
    void expect_clause_end() {
        skip_blank();
        if (!at_clause_end()) error_junk();
    }

    // Scope guard around each recursive construct: the count goes up on entry and down on any
    // exit. When the constructor throws, the destructor does not run and the count stays raised,
    // which has no effect because the exception ends the whole parse.
    struct Depth {
        int& d;
        explicit Depth(int& dd) : d(dd) { if (++d > kParseMaxDepth) throw ParseExhausted{}; }
        ~Depth() { --d; }
    };

    // ---- nodes ----
    ParseNode* make(NodeKind k) { return tree_new_node(r_, k); }
    // Stamps the node with the position of the current token, so it must be called before
    // advancing past the keyword that the node stands for.
    ParseNode* make_here(NodeKind k) {
        ParseNode* n = make(k);
        n->line = tok_.line;
        n->column = tok_.column;
        return n;
    }
    // release() detaches the string from its handle, so the node field that receives the pointer
    // now holds the reference. Before such a field is overwritten, the old string must be given
    // back with give_string, as symbol_node does.
    CountedString* pooled(std::string_view s) { return str_make(interp_, s).release(); }
    ParseNode* make_named(NodeKind k, std::string_view name) {
        ParseNode* n = make(k);
        n->name = pooled(name);
        return n;
    }

    // A variable symbol as a simple, stem or compound node.
    ParseNode* symbol_node(std::string_view name) {
        // The search starts at the second character, so a leading period does not split the name:
        // ".RC" is a simple symbol, and ".A.B" has the stem ".A.".
        std::size_t dot = name.find('.', 1);
        if (dot == std::string_view::npos) return make_named(NK_SYMBOL, name);
        // The first period is also the last character, as in "A.": a stem without a tail.
        if (dot == name.size() - 1) return make_named(NK_STEM, name);
        // The node's name is the stem with its period; the tail parts hang below it, linked
        // through child[0]. "A.I.1.2" gives the name "A.", a variable part "I" and one constant
        // part "1.2".
        ParseNode* n = make_named(NK_COMPOUND, name.substr(0, dot + 1));
        ParseNode* last = nullptr;
        std::string_view rest = name.substr(dot + 1);
        for (;;) {
            std::size_t e = rest.find('.');
            std::string_view elem = rest.substr(0, e);
            // An empty element counts as a constant, so "A..B" has an empty constant part followed
            // by the variable part "B". An element starting with a digit is constant whatever
            // follows the digit.
            bool constant = elem.empty() || (elem[0] >= '0' && elem[0] <= '9');
            if (constant && last && last->kind == NK_TAIL_CONST) {
                // consecutive constant elements become one
                std::string joined(last->name_view());
                // The period between the two elements belongs to the tail and has to be restored,
                // since the split at `rest.find` removed it.
                joined += '.';
                joined += elem;
                // The old name was copied into `joined` above, so it can be given back before the
                // pointer is replaced.
                give_string(interp_, last->name);
                last->name = pooled(joined);
            } else {
                ParseNode* t = make_named(constant ? NK_TAIL_CONST : NK_TAIL_VAR, elem);
                // The first part goes under the compound node itself, later ones under the part
                // before them.
                if (last) last->child[0] = t; else n->child[0] = t;
                last = t;
            }
            // The test for the last element comes after it was stored, so a name ending in a
            // period still gets its final empty part: "A.I." has the parts "I" and "".
            if (e == std::string_view::npos) break;
            rest = rest.substr(e + 1);
        }
        return n;
    }

    ParseNode* binary(NodeKind k, ParseNode* l, ParseNode* r) {
        ParseNode* n = make(k);
        n->child[0] = l;
        n->child[1] = r;
        // Strict comparisons are left alone. The range test counts on the NodeKind order that
        // places the other plain comparisons between NK_GE and NK_NE, with NK_EQ outside it.
        if (k == NK_EQ || (k >= NK_GE && k <= NK_NE)) specialise_comparison(n);
        return n;
    }

    // Uses what is known about the operands at parse time. Two numbers turn the node into its
    // NK_NUM_ kind, a constant that is no number turns it into its NK_STR_ kind, and otherwise the
    // kind stays and flags describe the operands. `5 = 7` becomes NK_NUM_EQ, and `x > 'abc'`
    // becomes NK_STR_EQ + 2.
    void specialise_comparison(ParseNode* n) {
        auto cls = [](const ParseNode* x) {
            // Classes: 1 gives a number, 2 is a constant that is no number, 3 a simple symbol, 4 a
            // compound symbol, 0 nothing known.
            if (x->kind == NK_CONSTANT || x->kind == NK_CONSTANT_NUM) return is_number(x->name_view()) ? 1 : 2;
            if (is_numeric_kind(x)) return 1;
            if (x->kind == NK_SYMBOL) return 3;
            if (x->kind == NK_COMPOUND) return 4;
            return 0;
        };
        int a = cls(n->child[0]), b = cls(n->child[1]);
        int index;
        // The index is an offset into the NK_NUM_ and NK_STR_ families, so both must list their
        // members in this order: EQ, NE, GT, GE, LT, LE.
        switch (n->kind) {
        case NK_EQ: index = 0; break;
        case NK_NE: index = 1; break;
        case NK_GT: index = 2; break;
        case NK_GE: index = 3; break;
        case NK_LT: index = 4; break;
        default: index = 5; break;  // NK_LE
        }
        if (a == 1 && b == 1) { n->kind = static_cast<NodeKind>(NK_NUM_EQ + index); return; }
        // One constant that is no number is enough to settle a string comparison, even when the
        // other side is a number or unknown.
        if (a == 2 || b == 2) { n->kind = static_cast<NodeKind>(NK_STR_EQ + index); return; }
        std::uintptr_t f = 0;
        // Class 1 also covers operations that give a number. The number flags are meant for
        // literal constants, so the node kind is checked as well.
        bool lc = n->child[0]->kind == NK_CONSTANT, rc = n->child[1]->kind == NK_CONSTANT;
        if (a == 1 && lc) f |= kCmpLeftNumber;
        if (b == 1 && rc) f |= kCmpRightNumber;
        if (a == 3) f |= kCmpLeftSymbol;
        if (b == 3) f |= kCmpRightSymbol;
        if (a == 4) f |= kCmpLeftCompound;
        if (b == 4) f |= kCmpRightCompound;
        // For `x = 5` this holds kCmpLeftSymbol and kCmpRightNumber. Operands about which nothing
        // is known add no flag, so the result may be 0.
        n->extra.bits = f;
    }

    // ---- expressions ----
    bool can_start_expression() const { return is_term_start(tok_.type); }

    // expression; null when none stands here
    ParseNode* parse_expression_opt() {
        if (tok_.type == T_BLANK) advance();
        if (!can_start_expression()) {
            // A binary operator with no operand before it, as in "say * 3". Plus, minus and not
            // never get here, because they can start a term.
            if (binary_level(tok_.type) != 0) error_tok(35, 1);
            return nullptr;
        }
        // Reads the first operand, then lets parse_binary extend it with operators of any level.
        ParseNode* e = parse_binary(1, parse_unary());
        // CALL with a parenthesised argument list avoids this check by calling parse_paren_list
        // directly.
        if (e->kind == NK_EXPR_LIST) error(37, 1);  // a parenthesised list where no list may stand
        return e;
    }
    // For places where the grammar demands an expression: the missing one is reported as 35.1 with
    // the token found instead.
    ParseNode* parse_expression_req() {
        ParseNode* e = parse_expression_opt();
        if (!e) error_tok(35, 1);
        return e;
    }

    // expr: unary (binop unary)*, by precedence climbing: ** binds tightest,
    // then * / % //, + -, concatenation (blank, ||, abuttal), comparisons, &, | &&
    ParseNode* parse_binary(int min_level, ParseNode* lhs) {
        // `lhs` grows to the left with each round. An operator weaker than min_level is left
        // unread for the caller's loop, which holds the weaker level.
        for (;;) {
            int level = binary_level(tok_.type);
            if (tok_.type == T_BLANK) {
                // a blank concatenates only when a term follows
                if (!is_term_start(lookahead().type)) { advance(); return lhs; }
            }
            // The blank stays current when it binds too weakly here. In `a*b c` the inner call,
            // with minimum 7, returns at the blank, and the outer loop then joins a*b and c with
            // it.
            if (level == 0 || level < min_level) return lhs;
            TokenType op = tok_.type;
            op_text_ = tok_.text;
            // A list such as (1,2) is no operand, so the operator after it is reported.
            if (lhs->kind == NK_EXPR_LIST) error_tok(35, 1);
            advance();
            if (tok_.type == T_BLANK) advance();
            if (!can_start_expression()) error_tok(35, 1);
            // Asking for a higher level on the right makes operators of equal strength group to
            // the left: in 10-4-3 the inner call returns just 4, and the loop goes on with
            // (10-4)-3. The same holds for **, so 2**3**2 is (2**3)**2.
            ParseNode* rhs = parse_binary(level + 1, parse_unary());
            if (rhs->kind == NK_EXPR_LIST) error(35, 1, {std::string_view(op_text_)});
            lhs = binary(binary_kind(op), lhs, rhs);
        }
    }

    // unary: (not | - | +) unary | primary
    ParseNode* parse_unary() {
        NodeKind k;
        switch (tok_.type) {
        case T_NOT: k = NK_NOT; break;
        case T_MINUS: k = NK_NEGATE; break;
        case T_PLUS: k = NK_PLUS; break;
        default: return parse_primary();
        }
        // Needed because a row of prefix operators recurses once per operator.
        Depth guard(depth_);
        // Copied, because tok_ moves on while the operand is parsed and the message for a list
        // operand names the operator.
        std::string op = tok_.text;
        advance();
        if (!can_start_expression()) error_tok(35, 1);
        ParseNode* n = make(k);
        // The operand is another unary and not a binary expression, so a prefix binds tighter than
        // all binary operators: -2**2 is (-2)**2.
        n->child[0] = parse_unary();
        if (n->child[0]->kind == NK_EXPR_LIST) error(35, 1, {std::string_view(op)});
        return n;
    }

    // primary: symbol | constant | literal | call "(" arguments ")" | "(" expr ")"
    ParseNode* parse_primary() {
        switch (tok_.type) {
        case T_VARIABLE_SYMBOL: {
            ParseNode* n = symbol_node(tok_.text);
            advance();
            return n;
        }
        case T_CONSTANT_SYMBOL: case T_STRING_LITERAL: case T_HEX_LITERAL: case T_BIN_LITERAL: {
            // Symbols that are constants and all forms of string literal end up as the same kind;
            // whether one is a number is decided from its text where that matters.
            ParseNode* n = make_named(NK_CONSTANT, tok_.text);
            advance();
            return n;
        }
        case T_SYMBOL_CALL: case T_STRING_CALL: {
            ParseNode* n = make_named(tok_.type == T_SYMBOL_CALL ? NK_FUNCTION : NK_CALL_STRING, tok_.text);
            advance();
            // The opening parenthesis must already be gone with the call token, since
            // parse_arguments starts straight at the first argument.
            n->child[0] = parse_arguments(true);
            return n;
        }
        case T_LPAREN: {
            List items;
            // With one item the parentheses vanish from the tree and the expression inside is
            // returned, or its NK_FOLDED wrapper when it was folded. The item is not null then,
            // because "()" raises 36.0 in parse_paren_list.
            int count = parse_paren_list(items);
            // a list (its first entry stands for it) is an error wherever it
            // ends up: as an operand (35.1) or as a whole expression (37.1)
            return count > 1 ? items.head : items.head->child[0];
        }
        default:
            error_tok(35, 1);
        }
    }

    // "(" list ")" with the "(" current; the items as NK_EXPR_LIST nodes
    // (folded). Returns the count.
    int parse_paren_list(List& items) {
        // Guards the recursion through parse_expression_opt, so deeply nested parentheses end the
        // parse with status 2.
        Depth guard(depth_);
        advance();
        int count = 0;
        for (;;) {
            ParseNode* e = parse_expression_opt();
            if (tok_.type == T_BLANK) advance();
            ParseNode* entry = make(NK_EXPR_LIST);
            entry->child[0] = e;
            // The entries are linked through child[1], with the expression in child[0]. An omitted
            // item keeps a null child[0] but still counts: "(1,,2)" has three entries.
            if (items.last) items.last->child[1] = entry; else items.head = entry;
            items.last = entry;
            ++count;
            if (tok_.type == T_COMMA) {
                if (!e || true) { advance(); continue; }
            }
            if (tok_.type == T_RPAREN) { advance(); break; }
            // The clause ended with the parenthesis still open.
            if (at_clause_end()) error(36, 0);
            error_tok(35, 1);
        }
        // A single item is an ordinary parenthesised expression. Longer lists are not folded here;
        // parse_call does that with fold_entry when the list is accepted as arguments.
        if (count == 1) {
            ParseNode* e = items.head->child[0];
            if (!e) error(36, 0);  // "()" is no expression
            bool has_concat = false;
            // A lone constant such as ('a') needs no wrapper, so a concatenation is required too.
            // ('a'||'b') becomes an NK_FOLDED node with the value "ab", and the original
            // expression is kept below it in child[0].
            if (is_constant_concat(e, has_concat) && has_concat) {
                ParseNode* f = make(NK_FOLDED);
                std::string v;
                fold_value(e, v);
                f->extra.value = pooled(v);
                f->child[0] = e;
                items.head->child[0] = f;
            }
        }
        return count;
    }

    // Argument entries up to ")" (function calls) or the clause end (CALL).
    ParseNode* parse_arguments(bool parenthesised) {
        // Function arguments can nest calls inside calls, so this level is counted as well.
        Depth guard(depth_);
        ParseNode* head = nullptr;
        ParseNode* last = nullptr;
        int count = 0;
        for (;;) {
            // Null stands for an omitted argument, which still gets an entry so that later ones
            // keep their position: f(,2) has two entries.
            ParseNode* e = parse_expression_opt();
            if (tok_.type == T_BLANK) advance();
            ParseNode* entry = make(NK_EXPR_LIST);
            entry->child[0] = e;
            fold_entry(entry);
            if (last) last->child[1] = entry; else head = entry;
            last = entry;
            ++count;
            if (tok_.type == T_COMMA) { advance(); continue; }
            if (parenthesised) {
                if (tok_.type == T_RPAREN) { advance(); break; }
                if (at_clause_end()) error(36, 0);
                error_tok(35, 1);
            }
            // CALL arguments have no closing parenthesis of their own, so "call f 1)" is reported
            // as an unmatched one.
            if (tok_.type == T_RPAREN) error(37, 2);
            if (!at_clause_end()) error_junk();
            break;
        }
        // f() gives one empty entry, which is reported as no arguments at all. f(,) gives two
        // entries and is returned as a list. The dropped entry stays with the tree it was made in.
        if (count == 1 && head->child[0] == nullptr) return nullptr;  // no arguments
        return head;
    }

    // Marks an argument entry whose value is known at parse time. The entry itself changes to
    // NK_FOLDED and gets the joined text, while child[0] keeps the expression; here a lone
    // constant qualifies too. An omitted argument also becomes NK_FOLDED, with no expression and
    // no text set. A parenthesised concatenation was already wrapped, so its entry stays
    // NK_EXPR_LIST.
    void fold_entry(ParseNode* entry) {
        ParseNode* e = entry->child[0];
        bool has_concat = false;
        if (e == nullptr) { entry->kind = NK_FOLDED; return; }
        if (is_constant_concat(e, has_concat)) {
            std::string v;
            fold_value(e, v);
            entry->kind = NK_FOLDED;
            entry->extra.value = pooled(v);
        }
    }

    // ---- clauses ----
    ParseNode* make_label() {
        ParseNode* n = make_here(NK_LABEL);
        n->name = pooled(tok_.text);
        // Records whether the label stands inside an IF, DO or SELECT. parse_if corrects the flag
        // for labels that turn out to follow the IF.
        n->extra.bits = group_depth_ > 0 ? 1 : 0;
        // Labels are entered in the order they are read, in addition to their place in the
        // statement chain.
        r_.labels.push_back(n);
        advance();
        return n;
    }

    // label_clause* and clause ends, appended to `into`
    void parse_labels_and_ends(List& into) {
        for (;;) {
            if (tok_.type == T_LABEL_NAME) into.add(make_label());
            else if (tok_.type == T_CLAUSE_END) advance();
            else return;
        }
    }

    // clause_ends after an instruction: at least one clause end (or the end of
    // the text); the labels among them go to `labels`
    void parse_clause_ends(List& labels) {
        // The instruction at the end of the text needs no clause end; any other token left here is
        // junk after a complete instruction.
        if (tok_.type == T_EOF) return;
        if (tok_.type != T_CLAUSE_END) error_junk();
        parse_labels_and_ends(labels);
    }

    void parse_statement_into(List& list) {
        // In a plain statement list the labels after an instruction simply follow it. parse_if and
        // parse_select call parse_statement themselves, because there the labels' place depends on
        // what comes next.
        List trailing;
        parse_statement(list, trailing);
        list.add_list(trailing);
    }

    // statement: instruction clause_ends | if_statement | stray keywords.
    // The instruction goes to `into`, the labels of its clause ends to `trailing`.
    void parse_statement(List& into, List& trailing) {
        // Nested IF, DO and SELECT all recurse through here, so this one guard bounds their depth.
        Depth guard(depth_);
        if (tok_.type == T_KEYWORD) {
            switch (tok_.kw) {
            // These keywords are consumed by the construct they belong to; meeting one here means
            // that the construct is not open. error does not return, so no case runs into the
            // next.
            case KW_THEN: error(8, 1);
            case KW_ELSE: error(8, 2);
            case KW_END: error(10, 1);
            case KW_WHEN: case KW_OTHERWISE: error(9, 0);
            // The IF returns without parse_clause_ends, because the statement inside it has
            // already consumed the clause ends while looking for an ELSE.
            case KW_IF: parse_if(into, trailing); return;
            default: break;
            }
        }
        into.add(parse_instruction());
        parse_clause_ends(trailing);
    }

    // Dispatches on the first token. A keyword without an entry here, like any clause that is
    // neither keyword nor assignment, is parsed as a command. The instruction's own clause end is
    // left unread.
    ParseNode* parse_instruction() {
        if (tok_.type == T_ASSIGN_TARGET) return parse_assignment();
        if (tok_.type != T_KEYWORD) return parse_command();
        switch (tok_.kw) {
        case KW_ADDRESS: return parse_address();
        case KW_ARG: {
            // ARG builds the same node as PARSE UPPER ARG, so it needs no kind of its own. The
            // clause end is checked by parse_template_list, as it is for PULL and PARSE.
            ParseNode* n = make_here(NK_PARSE);
            advance();
            n->child[0] = make(NK_SRC_ARG);
            n->child[1] = parse_template_list(true);
            n->extra.bits = kParseUpper;
            return n;
        }
        case KW_CALL: return parse_call();
        case KW_DO: return parse_do();
        case KW_DROP: return parse_name_list_instr(NK_DROP);
        case KW_UPPER: return parse_name_list_instr(NK_UPPER);
        case KW_EXIT: return parse_optional_expr(NK_EXIT);
        case KW_RETURN: return parse_optional_expr(NK_RETURN);
        case KW_SAY: return parse_optional_expr(NK_SAY);
        case KW_PUSH: return parse_optional_expr(NK_PUSH);
        case KW_QUEUE: return parse_optional_expr(NK_QUEUE);
        case KW_OPTIONS: return parse_optional_expr(NK_OPTIONS);
        case KW_INTERPRET: {
            ParseNode* n = make_here(NK_INTERPRET);
            advance();
            n->child[0] = parse_expression_req();
            expect_clause_end();
            return n;
        }
        case KW_ITERATE: case KW_LEAVE: {
            // The kind is taken from the keyword before advancing. The optional name is stored as
            // written by the scanner and is not compared with the enclosing loops here.
            ParseNode* n = make_here(tok_.kw == KW_ITERATE ? NK_ITERATE : NK_LEAVE);
            advance();
            skip_blank();
            if (tok_.type == T_VARIABLE_SYMBOL) { n->name = pooled(tok_.text); advance(); }
            expect_clause_end();
            return n;
        }
        case KW_NOP: {
            ParseNode* n = make_here(NK_NOP);
            advance();
            expect_clause_end();
            return n;
        }
        case KW_NUMERIC: return parse_numeric();
        case KW_PARSE: return parse_parse();
        case KW_PROCEDURE: return parse_procedure();
        case KW_PULL: {
            ParseNode* n = make_here(NK_PULL);
            advance();
            n->child[0] = parse_template_list(false);
            return n;
        }
        case KW_SELECT: return parse_select();
        case KW_SIGNAL: return parse_signal();
        case KW_TRACE: return parse_trace();
        default:
            return parse_command();
        }
    }

    // command: expression
    ParseNode* parse_command() {
        ParseNode* n = make_here(NK_COMMAND);
        n->child[0] = parse_expression_req();
        expect_clause_end();
        return n;
    }

    // assignment: ASSIGN_TARGET [expression] | ASSIGN_TARGET(op=) expression
    ParseNode* parse_assignment() {
        ParseNode* n = make_here(NK_ASSIGN);
        // Copied, because advancing replaces tok_.text while the name may be needed a second time
        // for the operator form.
        std::string target = tok_.text;
        TokenType op = tok_.assign_op;
        n->child[0] = symbol_node(target);
        advance();
        ParseNode* e;
        if (op != T_EOF) {
            // v op= e is v = v op (e)
            ParseNode* rhs = parse_expression_req();
            // The whole right side is parsed first and becomes one operand, so x *= 2+3 means x *
            // (2+3). The target gets a second node of its own, since a node can have one place in
            // the tree only.
            e = binary(binary_kind(op), symbol_node(target), rhs);
        } else {
            // "x =" with nothing after it is accepted and leaves child[1] null.
            e = parse_expression_opt();
        }
        expect_clause_end();
        n->child[1] = e;
        // A bare constant stays a plain assignment even when it is a number; the numeric kind is
        // for operations whose result is known to be a number.
        if (e && e->kind != NK_CONSTANT && is_numeric_kind(e)) n->kind = NK_ASSIGN_NUMERIC;
        return n;
    }

    // EXIT | RETURN | SAY | PUSH | QUEUE | OPTIONS [expression]
    ParseNode* parse_optional_expr(NodeKind k) {
        // Shared by the instructions whose expression may be missing; child[0] is null then, and
        // the node kind tells the instructions apart.
        ParseNode* n = make_here(k);
        advance();
        n->child[0] = parse_expression_opt();
        expect_clause_end();
        return n;
    }

    // IF expression [clause_ends] THEN [clause_ends] statement [ELSE [clause_ends] statement]
    void parse_if(List& into, List& moved) {
        // child[0] is the condition, child[1] the THEN part and child[2] the ELSE part, null
        // without ELSE. An inner IF looks for ELSE before it returns, so an ELSE goes with the
        // nearest IF still open.
        ParseNode* n = make_here(NK_IF);
        int if_line = tok_.line;
        // Raised before any label inside the IF is read, because make_label looks at it.
        group_depth_++;
        advance();
        // Gives 14.0 for an IF with nothing behind it, ahead of the general 35.1 for a missing
        // expression.
        if (at_clause_end()) error(14, 0);
        n->child[0] = parse_expression_req();
        skip_blank();
        List before_then;
        parse_labels_and_ends(before_then);
        if (!is_kw(KW_THEN)) {
            scan_note_error_line(interp_, tok_.line);
            // Not raised through error(), because the inserts are the line of the IF and the text
            // found in place of THEN.
            raise_error(interp_, 18, 1, {if_line, std::string_view(tok_.text)});
        }
        // Labels between the condition and THEN are kept in the tree by hanging them on the
        // condition's next link.
        if (before_then.head) n->child[0]->next = before_then.head;
        advance();
        List then_list, trailing;
        parse_labels_and_ends(then_list);
        if (!starts_statement()) error(14, 3);
        // The labels after the statement are held back in `trailing`, since the next token decides
        // whether they lie inside the IF.
        parse_statement(then_list, trailing);
        if (is_kw(KW_ELSE)) {
            // An ELSE follows, so the labels before it stand between the two branches and stay in
            // the THEN part.
            then_list.add_list(trailing);
            // The list must be emptied before it collects the labels after the ELSE statement;
            // otherwise the nodes just linked into the THEN part would be joined to the new ones.
            trailing = List();
            advance();
            List else_list;
            parse_labels_and_ends(else_list);
            if (!starts_statement()) error(14, 4);
            parse_statement(else_list, trailing);
            n->child[2] = else_list.head;
        }
        n->child[1] = then_list.head;
        // Lowered before the trailing labels are flagged again, so that they get the depth outside
        // this IF. An enclosing IF repeats this when it receives them in turn.
        group_depth_--;
        into.add(n);
        // labels after the IF's last statement belong after the IF
        for (ParseNode* l = trailing.head; l; l = l->next) l->extra.bits = group_depth_ > 0 ? 1 : 0;
        // Passed up and not added to `into`, since an outer IF may still find its ELSE and need
        // them in its own THEN part.
        moved.add_list(trailing);
    }

    // False for the keywords that close or continue a group, so that "then else" or "then end" is
    // reported as a missing statement by the caller rather than as a stray keyword by
    // parse_statement.
    bool starts_statement() const {
        if (tok_.type == T_EOF || tok_.type == T_CLAUSE_END) return false;
        if (tok_.type == T_KEYWORD && (tok_.kw == KW_END || tok_.kw == KW_ELSE || tok_.kw == KW_THEN ||
                                       tok_.kw == KW_WHEN || tok_.kw == KW_OTHERWISE))
            return false;
        return true;
    }

    // DO [repetitor] [conditional] clause_ends statement* END [symbol]
    // repetitor: LOOP_VARIABLE = expr [TO|BY|FOR expr]* | FOREVER | expr
    // conditional: WHILE expr | UNTIL expr
    ParseNode* parse_do() {
        // child[0] is the repetitor, child[1] the WHILE or UNTIL, child[2] the body and child[3]
        // the END. The first two are null for a plain DO group.
        ParseNode* n = make_here(NK_DO);
        group_depth_++;
        advance();
        skip_blank();
        ParseNode* rep = nullptr;
        if (tok_.type == T_LOOP_VARIABLE) {
            // The name marks a controlled loop; the check of the name after END depends on it.
            rep = make_named(NK_DO_REP, tok_.text);
            advance();
            if (tok_.type != T_EQ) error_tok(35, 1);
            advance();
            rep->child[0] = parse_expression_req();
            skip_blank();
            // TO, BY and FOR are stored from child[1] on in the order written, since that is the
            // order they appear in the source: "do i=1 for 5 to 9" puts NK_FOR in child[1] and
            // NK_TO in child[2].
            int used = 0;
            bool seen[3] = {};
            while (is_kw(KW_TO) || is_kw(KW_BY) || is_kw(KW_FOR)) {
                int which = tok_.kw == KW_TO ? 0 : tok_.kw == KW_BY ? 1 : 2;
                // Besides rejecting a repeated phrase, this keeps `used` at 3 or less, so the
                // index 1 + used stays within 1 to 3.
                if (seen[which]) error_tok(27, 1);
                seen[which] = true;
                ParseNode* c = make_here(which == 0 ? NK_TO : which == 1 ? NK_BY : NK_FOR);
                advance();
                c->child[0] = parse_expression_req();
                skip_blank();
                rep->child[1 + used++] = c;
            }
        } else if (is_kw(KW_FOREVER)) {
            rep = make_here(NK_FOREVER);
            advance();
            skip_blank();
            // FOREVER may be followed by a condition or the clause end and nothing else; a
            // dedicated message lists the words allowed.
            if (!at_clause_end() && !is_kw(KW_WHILE) && !is_kw(KW_UNTIL)) {
                scan_note_error_line(interp_, tok_.line);
                raise_error(interp_, 25, 16, {"WHILE UNTIL", std::string_view(tok_.text)});
            }
        } else if (can_start_expression()) {
            // A counted loop has no name and no start value; the count sits in child[1] under
            // NK_DO_COUNT, where a controlled loop has its first phrase.
            rep = make(NK_DO_REP);
            ParseNode* count = make(NK_DO_COUNT);
            count->child[0] = parse_expression_req();
            rep->child[1] = count;
            skip_blank();
        }
        n->child[0] = rep;
        // One condition at most: a second WHILE or UNTIL is still current at expect_clause_end and
        // is rejected there.
        if (is_kw(KW_WHILE) || is_kw(KW_UNTIL)) {
            ParseNode* c = make_here(is_kw(KW_WHILE) ? NK_WHILE : NK_UNTIL);
            advance();
            c->child[0] = parse_expression_req();
            n->child[1] = c;
        }
        expect_clause_end();
        List body;
        parse_labels_and_ends(body);
        while (!is_kw(KW_END)) {
            // Must be tested before parsing a statement, as the END can no longer come once the
            // text is used up.
            if (tok_.type == T_EOF) error(14, 1);
            parse_statement_into(body);
        }
        n->child[2] = body.head;
        ParseNode* end = make_here(NK_END);
        advance();
        skip_blank();
        if (tok_.type == T_VARIABLE_SYMBOL || tok_.type == T_CONSTANT_SYMBOL) {
            end->name = pooled(tok_.text);
            advance();
            // A name after END must equal the loop variable. Plain groups, counted loops and
            // FOREVER have no name, so any name after their END is error 10.0.
            if (!rep || rep->name == nullptr || rep->name_view() != end->name_view()) error(10, 0);
        }
        if (!at_clause_end()) { skip_blank(); error_tok(21, 1); }
        n->child[3] = end;
        // Lowered before the caller reads the clause ends, so a label after the END counts as
        // outside the loop.
        group_depth_--;
        return n;
    }

    // SELECT clause_ends (WHEN expr [clause_ends] THEN [clause_ends] statement)+
    //        [OTHERWISE [clause_ends] statement*] END
    ParseNode* parse_select() {
        ParseNode* n = make_here(NK_SELECT);
        group_depth_++;
        advance();
        skip_blank();
        if (is_kw(KW_THEN)) error(8, 0);
        if (!at_clause_end()) error(7, 0);
        List whens;
        parse_labels_and_ends(whens);
        if (is_kw(KW_THEN)) error(8, 0);
        if (!is_kw(KW_WHEN)) error(7, 0);
        while (is_kw(KW_WHEN)) {
            ParseNode* w = make_here(NK_WHEN);
            int when_line = tok_.line;
            advance();
            // Uses the optional form so that a missing condition is reported as 35.0 instead of
            // the 35.1 of parse_expression_req.
            ParseNode* cond = parse_expression_opt();
            if (!cond) error_tok(35, 0);
            w->child[0] = cond;
            skip_blank();
            List before_then;
            parse_labels_and_ends(before_then);
            if (!is_kw(KW_THEN)) {
                scan_note_error_line(interp_, tok_.line);
                raise_error(interp_, 18, 2, {when_line, std::string_view(tok_.text)});
            }
            // As in an IF, labels before THEN hang on the condition.
            if (before_then.head) cond->next = before_then.head;
            advance();
            List stmt, trailing;
            parse_labels_and_ends(stmt);
            if (!starts_statement()) {
                if (is_kw(KW_THEN)) error(8, 0);
                error(14, 3);
            }
            parse_statement(stmt, trailing);
            // A second THEN gets its own message here; left alone, it would end the loop and be
            // reported as 7.0 below.
            if (is_kw(KW_THEN)) error(8, 0);
            w->child[1] = stmt.head;
            whens.add(w);
            // Labels after the statement become siblings of the WHEN nodes, so they keep their
            // place in the source order.
            whens.add_list(trailing);
        }
        n->child[0] = whens.head;
        if (is_kw(KW_OTHERWISE)) {
            ParseNode* o = make_here(NK_OTHERWISE);
            advance();
            List body;
            parse_labels_and_ends(body);
            while (!is_kw(KW_END)) {
                if (tok_.type == T_EOF) error(14, 2);
                // Checked before parse_statement, which would report the same keywords as 9.0.
                if (tok_.type == T_KEYWORD && (tok_.kw == KW_WHEN || tok_.kw == KW_OTHERWISE)) error(14, 0);
                parse_statement_into(body);
            }
            o->child[0] = body.head;
            n->child[1] = o;
        } else if (!is_kw(KW_END)) {
            if (is_kw(KW_ELSE)) error(8, 2);
            error(7, 0);
        }
        if (!n->child[1]) {
            n->child[1] = make_here(NK_NO_OTHERWISE);
            n->child[1]->extra.bits = static_cast<std::uintptr_t>(n->line);
        }
        advance();  // END
        skip_blank();
        // Unlike a loop, a SELECT has no control variable, so any symbol after its END is error
        // 10.0.
        if (tok_.type == T_VARIABLE_SYMBOL || tok_.type == T_CONSTANT_SYMBOL) error(10, 0);
        if (!at_clause_end()) error_tok(21, 1);
        group_depth_--;
        return n;
    }

    bool take_name(ParseNode* n) {
        // On failure nothing is consumed, so the caller's message can name the token that was
        // found.
        if (tok_.type == T_VARIABLE_SYMBOL || tok_.type == T_CONSTANT_SYMBOL || tok_.type == T_STRING_LITERAL) {
            n->name = pooled(tok_.text);
            advance();
            return true;
        }
        return false;
    }

    // `all` admits NOVALUE, SYNTAX and LOSTDIGITS, which SIGNAL accepts and CALL does not. `sub`
    // and `list` serve the error message alone; the list text has to be kept in step with the
    // cases here.
    ParseNode* condition_node(bool all, int sub, const char* list) {
        NodeKind k;
        if (tok_.type != T_KEYWORD) k = NK_KEYWORD_PENDING;
        else switch (tok_.kw) {
            case KW_ERROR: k = NK_COND_ERROR; break;
            case KW_FAILURE: k = NK_COND_FAILURE; break;
            case KW_HALT: k = NK_COND_HALT; break;
            case KW_NOTREADY: k = NK_COND_NOTREADY; break;
            case KW_NOVALUE: k = all ? NK_COND_NOVALUE : NK_KEYWORD_PENDING; break;
            case KW_SYNTAX: k = all ? NK_COND_SYNTAX : NK_KEYWORD_PENDING; break;
            case KW_LOSTDIGITS: k = all ? NK_COND_LOSTDIGITS : NK_KEYWORD_PENDING; break;
            default: k = NK_KEYWORD_PENDING; break;
        }
        // NK_KEYWORD_PENDING stands for "not accepted": no keyword, a foreign keyword, or a
        // condition that CALL does not allow.
        if (k == NK_KEYWORD_PENDING) {
            scan_note_error_line(interp_, tok_.line);
            raise_error(interp_, 25, sub, {list, std::string_view(tok_.text)});
        }
        ParseNode* c = make_here(k);
        advance();
        return c;
    }

    // ON/OFF condition [NAME name] of CALL or SIGNAL
    void parse_trap(ParseNode* n, bool signal) {
        // Fills the node for both instructions: child[0] is ON or OFF, child[1] the condition, and
        // the name stays null when no NAME is given.
        bool on = is_kw(KW_ON);
        n->child[0] = make_here(on ? NK_ON : NK_OFF);
        advance();
        const char* list = signal ? "ERROR FAILURE HALT NOTREADY NOVALUE SYNTAX LOSTDIGITS" : "ERROR FAILURE HALT NOTREADY";
        // Selects the message of error 25: 1 and 2 for CALL ON and OFF, 3 and 4 for SIGNAL ON and
        // OFF.
        int sub = signal ? (on ? 3 : 4) : (on ? 1 : 2);
        n->child[1] = condition_node(signal, sub, list);
        skip_blank();
        // NAME is looked for after ON alone. With OFF it is left current, and expect_clause_end
        // rejects it.
        if (on && is_kw(KW_NAME)) {
            advance();
            skip_blank();
            if (!take_name(n)) error_tok(19, 3);
        }
        expect_clause_end();
    }

    // CALL name [arguments] | CALL string [arguments] | CALL ON|OFF condition [NAME name]
    ParseNode* parse_call() {
        ParseNode* n = make_here(NK_CALL);
        advance();
        skip_blank();
        if (is_kw(KW_ON) || is_kw(KW_OFF)) {
            n->kind = NK_CALL_TRAP;
            parse_trap(n, false);
            return n;
        }
        // A quoted name changes the kind, so the difference between a string and a symbol name
        // survives although both are stored in `name`.
        if (tok_.type == T_STRING_LITERAL) n->kind = NK_CALL_STRING;
        else if (tok_.type != T_VARIABLE_SYMBOL && tok_.type != T_CONSTANT_SYMBOL) error_tok(19, 2);
        n->name = pooled(tok_.text);
        advance();
        skip_blank();
        if (at_clause_end()) return n;
        // With this option "call f (a, b)" passes two arguments, as a function call would. Without
        // it the parentheses are read as part of the first argument, and a list in them raises
        // 37.1.
        if (call_lists_ && tok_.type == T_LPAREN) {
            List items;
            int count = parse_paren_list(items);
            // Drops a blank after the closing parenthesis when no term follows, so that the clause
            // end behind it is seen. A blank before a term is kept, because it concatenates.
            if (tok_.type == T_BLANK &&
                (lookahead().type == T_CLAUSE_END || lookahead().type == T_EOF || !is_term_start(lookahead().type)))
                advance();
            // The parentheses enclosed the whole argument list. More than one item must be
            // followed by the clause end, as a list cannot be an operand; a single item may still
            // go on below.
            if (count > 1 || at_clause_end()) {
                if (!at_clause_end()) {
                    if (binary_level(tok_.type)) error_tok(35, 1);
                    error_junk();
                }
                // parse_paren_list does not fold its entries, so it is done here to give them the
                // same form as those from parse_arguments.
                for (ParseNode* e = items.head; e; e = e->child[1]) fold_entry(e);
                if (count == 1 && items.head->child[0] == nullptr) return n;
                n->child[0] = items.head;
                return n;
            }
            // a parenthesised first argument that goes on: "call f (a) b, c"
            ParseNode* first = parse_binary(1, items.head->child[0]);
            // In "call f (a) b, c" the parenthesised a was merely the left operand of the first
            // argument. parse_binary continued it, and it gets its entry here; parse_arguments
            // reads the rest, starting with c.
            ParseNode* entry = make(NK_EXPR_LIST);
            entry->child[0] = first;
            fold_entry(entry);
            if (tok_.type == T_BLANK) advance();
            if (tok_.type == T_COMMA) { advance(); entry->child[1] = parse_arguments(false); }
            else if (tok_.type == T_RPAREN) error(37, 2);
            else if (!at_clause_end()) error_junk();
            n->child[0] = entry;
            return n;
        }
        // Also gives null when the argument list turns out to be empty.
        n->child[0] = parse_arguments(false);
        return n;
    }

    // SIGNAL label | SIGNAL VALUE expr | SIGNAL ON|OFF condition [NAME name]
    ParseNode* parse_signal() {
        ParseNode* n = make_here(NK_SIGNAL);
        advance();
        skip_blank();
        if (is_kw(KW_ON) || is_kw(KW_OFF)) {
            n->kind = NK_SIGNAL_TRAP;
            parse_trap(n, true);
            return n;
        }
        // With VALUE the target is an expression in child[0]; otherwise it is a fixed name in
        // `name`.
        if (is_kw(KW_VALUE)) {
            n->kind = NK_SIGNAL_VALUE;
            advance();
            n->child[0] = parse_expression_req();
            expect_clause_end();
            return n;
        }
        if (!take_name(n)) error_tok(19, 4);
        expect_clause_end();
        return n;
    }

    // TRACE TRACE_WORD | TRACE VALUE expr | TRACE [expr]
    ParseNode* parse_trace() {
        ParseNode* n = make_here(NK_TRACE);
        advance();
        skip_blank();
        // A setting recognised by the scanner is stored as a name. Anything else is an expression
        // in child[0], and a bare TRACE leaves both null.
        if (tok_.type == T_TRACE_WORD) {
            n->name = pooled(tok_.text);
            advance();
            if (!at_clause_end()) { skip_blank(); error_tok(21, 1); }
            return n;
        }
        if (is_kw(KW_VALUE)) {
            advance();
            n->child[0] = parse_expression_req();
        } else {
            n->child[0] = parse_expression_opt();
        }
        expect_clause_end();
        return n;
    }

    // NUMERIC DIGITS [expr] | NUMERIC FUZZ [expr]
    //   | NUMERIC FORM [SCIENTIFIC | ENGINEERING | VALUE expr]
    ParseNode* parse_numeric() {
        // The kind is provisional until the second keyword is known; the paths that return replace
        // it, and the others raise an error.
        ParseNode* n = make_here(NK_KEYWORD_PENDING);
        advance();
        skip_blank();
        if (is_kw(KW_DIGITS) || is_kw(KW_FUZZ)) {
            bool digits = is_kw(KW_DIGITS);
            advance();
            ParseNode* e = parse_expression_opt();
            // Separate kinds mark the forms without an expression, in which child[0] is null.
            n->kind = e ? (digits ? NK_NUMERIC_DIGITS : NK_NUMERIC_FUZZ)
                        : (digits ? NK_NUMERIC_DIGITS_DEFAULT : NK_NUMERIC_FUZZ_DEFAULT);
            n->child[0] = e;
            expect_clause_end();
            return n;
        }
        if (is_kw(KW_FORM)) {
            advance();
            skip_blank();
            if (is_kw(KW_SCIENTIFIC) || is_kw(KW_ENGINEERING)) {
                n->kind = NK_NUMERIC_FORM;
                n->child[0] = make_here(is_kw(KW_SCIENTIFIC) ? NK_SCIENTIFIC : NK_ENGINEERING);
                advance();
                if (!at_clause_end()) { skip_blank(); error_tok(21, 1); }
                return n;
            }
            if (is_kw(KW_VALUE)) {
                advance();
                n->kind = NK_NUMERIC_FORM_VALUE;
                n->child[0] = parse_expression_req();
                expect_clause_end();
                return n;
            }
            // "numeric form" alone is complete; any other word than those handled above is
            // reported with the list of permitted ones.
            if (at_clause_end()) { n->kind = NK_NUMERIC_FORM_DEFAULT; return n; }
            scan_note_error_line(interp_, tok_.line);
            raise_error(interp_, 25, 11, {"ENGINEERING SCIENTIFIC", std::string_view(tok_.text)});
        }
        scan_note_error_line(interp_, tok_.line);
        raise_error(interp_, 25, 15, {"DIGITS FORM FUZZ", std::string_view(tok_.text)});
    }

    // PARSE [UPPER|LOWER] [CASELESS] source template_list
    // source: ARG | LINEIN | EXTERNAL | PULL | SOURCE | VERSION | VAR name | VALUE [expr] WITH
    ParseNode* parse_parse() {
        ParseNode* n = make_here(NK_KEYWORD_PENDING);
        advance();
        std::uintptr_t opts = 0;
        bool upper = false, lower = false, caseless = false;
        // The options may come in any order, but UPPER and LOWER exclude each other and none may
        // be repeated. In "parse upper lower arg" the loop stops at LOWER, which then fails as a
        // source with 25.12.
        for (;;) {
            if (is_kw(KW_UPPER) && !upper && !lower) upper = true;
            else if (is_kw(KW_LOWER) && !upper && !lower) lower = true;
            else if (is_kw(KW_CASELESS) && !caseless) caseless = true;
            else break;
            advance();
        }
        opts = (upper ? std::uintptr_t{kParseUpper} : 0) | (lower ? std::uintptr_t{kParseLower} : 0) | (caseless ? std::uintptr_t{kParseCaseless} : 0);
        n->kind = NK_PARSE;
        n->extra.bits = opts;
        ParseNode* src = nullptr;
        if (tok_.type == T_KEYWORD) {
            switch (tok_.kw) {
            case KW_ARG: src = make(NK_SRC_ARG); break;
            // LINEIN and EXTERNAL are two names for the same source node.
            case KW_LINEIN: case KW_EXTERNAL: src = make(NK_SRC_LINEIN); break;
            case KW_PULL: src = make(NK_SRC_PULL); break;
            case KW_SOURCE: src = make(NK_SRC_SOURCE); break;
            case KW_VERSION: src = make(NK_SRC_VERSION); break;
            case KW_VAR: src = make(NK_SRC_VAR); break;
            case KW_VALUE: src = make(NK_SRC_VALUE); break;
            default: break;
            }
        }
        if (!src) {
            scan_note_error_line(interp_, tok_.line);
            // Once an option was given, the message leaves the option words out of its list and
            // names the sources alone.
            if (opts) raise_error(interp_, 25, 12, {"ARG EXTERNAL LINEIN PULL SOURCE VAR VALUE VERSION", std::string_view(tok_.text)});
            raise_error(interp_, 25, 12, {"ARG CASELESS EXTERNAL LINEIN LOWER PULL SOURCE UPPER VAR VALUE VERSION", std::string_view(tok_.text)});
        }
        n->child[0] = src;
        if (src->kind == NK_SRC_VAR) {
            advance();
            if (tok_.type != T_VARIABLE_SYMBOL) error_tok(20, 1);
            // The name is kept as one string, not split by symbol_node into stem and tail.
            src->name = pooled(tok_.text);
            advance();
        } else if (src->kind == NK_SRC_VALUE) {
            advance();
            // The expression may be missing. It ends at WITH because a keyword cannot start a term
            // or act as an operator.
            src->child[0] = parse_expression_opt();
            skip_blank();
            if (!is_kw(KW_WITH)) error(38, 3);
            advance();
        } else {
            advance();
        }
        // Commas are allowed, giving one template per argument string; the list checks the clause
        // end itself.
        n->child[1] = parse_template_list(true);
        return n;
    }

    // PROCEDURE [EXPOSE name_list]
    ParseNode* parse_procedure() {
        ParseNode* n = make_here(NK_PROCEDURE);
        advance();
        skip_blank();
        // Without EXPOSE child[0] stays null, and any other word is error 25.17.
        if (is_kw(KW_EXPOSE)) {
            advance();
            n->child[0] = parse_name_list();
        } else if (!at_clause_end()) {
            error_tok(25, 17);
        }
        expect_clause_end();
        return n;
    }

    // DROP name_list | UPPER name_list
    ParseNode* parse_name_list_instr(NodeKind k) {
        ParseNode* n = make_here(k);
        advance();
        n->child[0] = parse_name_list();
        expect_clause_end();
        return n;
    }

    // (symbol | "(" symbol ")")+ chained through c0
    ParseNode* parse_name_list() {
        // At least one name is required, since the loop body runs before the clause end is tested;
        // "drop" alone raises 20.1.
        ParseNode* head = nullptr;
        ParseNode* last = nullptr;
        do {
            ParseNode* item;
            if (tok_.type == T_VARIABLE_SYMBOL) {
                // Stems and compound names are stored whole as NK_SYMBOL too. symbol_node must not
                // be used here, because child[0] links the names of the list and a compound node
                // needs it for its tail.
                item = make_named(NK_SYMBOL, tok_.text);
                advance();
            } else if (tok_.type == T_LPAREN) {
                advance();
                if (tok_.type != T_VARIABLE_SYMBOL) error_tok(20, 1);
                // A name in parentheses gets its own kind to mark it as indirect; exactly one
                // variable symbol may stand inside.
                item = make_named(NK_NAME_INDIRECT, tok_.text);
                advance();
                if (tok_.type != T_RPAREN) error_tok(20, 1);
                advance();
            } else {
                error_tok(20, 1);
            }
            if (last) last->child[0] = item; else head = item;
            last = item;
        } while (!at_clause_end());
        return head;
    }

    // ---- templates ----
    // template_list: template ("," template)*
    ParseNode* parse_template_list(bool commas) {
        // The templates are linked through next. An empty one between commas is still a node, so
        // the position in the chain matches the position of the argument.
        ParseNode* head = parse_template();
        ParseNode* last = head;
        while (tok_.type == T_COMMA) {
            // PULL passes false, so a comma there is error 38.1.
            if (!commas) error_tok(38, 1);
            advance();
            ParseNode* t = parse_template();
            last->next = t;
            last = t;
        }
        // Serves as the clause end check for the callers, which do not call expect_clause_end
        // afterwards.
        if (!at_clause_end()) error_tok(38, 1);
        return head;
    }

    // targets [pattern template]
    ParseNode* parse_template() {
        // child[0] holds the targets up to the first pattern, child[1] that pattern and child[2]
        // the template for the rest. "a b ',' c" gives the targets a and b, the pattern "," and a
        // nested template with the target c.
        ParseNode* t = make(NK_TEMPLATE);
        ParseNode* last = nullptr;
        for (;;) {
            ParseNode* item;
            if (tok_.type == T_DOT) {
                item = make(NK_PLACEHOLDER);
            } else if (tok_.type == T_VARIABLE_SYMBOL) {
                item = make(NK_TARGET);
                // The variable sits in child[1], because child[0] links to the next target.
                item->child[1] = symbol_node(tok_.text);
            } else {
                break;
            }
            advance();
            if (last) last->child[0] = item; else t->child[0] = item;
            last = item;
        }
        // No pattern follows: child[1] and child[2] stay null.
        if (at_clause_end() || tok_.type == T_COMMA) return t;
        t->child[1] = parse_pattern();
        // The nested call starts further on in the text, since parse_pattern consumes at least one
        // token or raises.
        if (!at_clause_end() && tok_.type != T_COMMA) t->child[2] = parse_template();
        return t;
    }

    // The position is either a literal in `name` or a variable in child[0]. The sign or "=" has
    // been consumed by parse_pattern and is expressed by the kind alone.
    ParseNode* pattern_number(NodeKind k) {
        ParseNode* n = make(k);
        if (tok_.type == T_WHOLE_NUMBER) {
            n->name = pooled(tok_.text);
            advance();
        } else if (tok_.type == T_LPAREN) {
            advance();
            if (tok_.type != T_VARIABLE_SYMBOL) error_tok(19, 7);
            n->child[0] = symbol_node(tok_.text);
            advance();
            if (tok_.type != T_RPAREN) error_tok(38, 1);
            advance();
        } else if (tok_.type == T_CONSTANT_SYMBOL) {
            constant_in_template();
        } else {
            error_tok(38, 2);
        }
        return n;
    }

    // Separates a number that is not a usable position, such as 1.5 (26.4), from a constant that
    // is no number at all (38.0).
    [[noreturn]] void constant_in_template() {
        if (is_number(tok_.text)) error_tok(26, 4);
        error_tok(38, 0);
    }

    // pattern: literal | "(" symbol ")" | [+|-|=] number | [+|-|=] "(" symbol ")"
    ParseNode* parse_pattern() {
        switch (tok_.type) {
        case T_STRING_LITERAL: case T_HEX_LITERAL: case T_BIN_LITERAL: {
            ParseNode* n = make_named(NK_PATTERN_STRING, tok_.text);
            advance();
            return n;
        }
        case T_LPAREN: {
            ParseNode* n = make(NK_PATTERN_VAR);
            advance();
            if (tok_.type != T_VARIABLE_SYMBOL) error_tok(19, 7);
            n->child[0] = symbol_node(tok_.text);
            advance();
            if (tok_.type != T_RPAREN) error_tok(38, 1);
            advance();
            return n;
        }
        // The advance comes first, so pattern_number starts at the number or parenthesis behind
        // the sign.
        case T_PLUS: advance(); return pattern_number(NK_POS_PLUS);
        case T_MINUS: advance(); return pattern_number(NK_POS_MINUS);
        case T_EQ: advance(); return pattern_number(NK_POS_ABS);
        // A bare number means the same as one after "=".
        case T_WHOLE_NUMBER: return pattern_number(NK_POS_ABS);
        // Does not return, so control cannot run into the default case.
        case T_CONSTANT_SYMBOL: constant_in_template();
        default: error_tok(38, 1);
        }
    }

    // ---- ADDRESS ----
    // ADDRESS [env [expr]] [with] | ADDRESS VALUE expr [with] | ADDRESS "(" expr ")" [with]
    ParseNode* parse_address() {
        ParseNode* n = make_here(NK_ADDRESS);
        advance();
        // ADDRESS alone is an instruction of its own, and nothing more is to be read.
        if (at_clause_end()) { n->kind = NK_ADDRESS_SWAP; return n; }
        if (is_kw(KW_VALUE)) {
            n->kind = NK_ADDRESS_VALUE;
            advance();
            n->child[0] = parse_expression_req();
        } else if (tok_.type == T_LPAREN) {
            n->kind = NK_ADDRESS_VALUE;
            // Tells the parenthesised form from the one with VALUE, which has the same kind and
            // leaves this unset.
            n->extra.bits = 1;
            // Lasts until the end of this branch, past the closing parenthesis.
            Depth guard(depth_);
            advance();
            n->child[0] = parse_expression_req();
            skip_blank();
            if (tok_.type != T_RPAREN) { if (at_clause_end()) error(36, 0); error_tok(35, 1); }
            advance();
        } else if (tok_.type == T_VARIABLE_SYMBOL || tok_.type == T_CONSTANT_SYMBOL ||
                   tok_.type == T_STRING_LITERAL) {
            n->name = pooled(tok_.text);
            advance();
            // The command to run in the named environment; null when just the environment is
            // given.
            n->child[0] = parse_expression_opt();
        } else {
            error_tok(19, 1);
        }
        skip_blank();
        // The expression before it stops at WITH, as a keyword is no term. child[1] stays null
        // without redirections.
        if (is_kw(KW_WITH)) n->child[1] = parse_with();
        expect_clause_end();
        return n;
    }

    // WITH redirections
    // with: WITH (INPUT (resource | NORMAL) | OUTPUT|ERROR ([APPEND|REPLACE] resource | NORMAL))+
    // resource: STREAM name | STEM stem | LIFO name | FIFO name
    ParseNode* parse_with() {
        // child[0], child[1] and child[2] are INPUT, OUTPUT and ERROR; a null child means that the
        // stream was not mentioned.
        ParseNode* w = make_here(NK_REDIRECT);
        // redirect_mask tells the scanner which redirection words to expect. It has to be set
        // before the advance that reads the word, here and in each step below.
        sc_.redirect_mask = kRwInput | kRwOutput | kRwError;
        advance();
        if (tok_.type != T_KEYWORD || !(tok_.kw == KW_INPUT || tok_.kw == KW_OUTPUT || tok_.kw == KW_ERROR))
            error_tok(25, 5);
        while (tok_.type == T_KEYWORD && (tok_.kw == KW_INPUT || tok_.kw == KW_OUTPUT || tok_.kw == KW_ERROR)) {
            int slot = tok_.kw == KW_INPUT ? 0 : tok_.kw == KW_OUTPUT ? 1 : 2;
            // Each stream may be named once in a WITH.
            if (w->child[slot]) error_tok(25, 5);
            // The message number for a wrong word after the stream name; 8 or 9 replaces it after
            // APPEND or REPLACE.
            int sub = slot == 0 ? 6 : slot == 1 ? 7 : 14;
            std::uint16_t words = kRwStream | kRwStem | kRwLifo | kRwFifo | kRwNormal;
            // APPEND and REPLACE concern written streams, so INPUT does not offer them.
            if (slot != 0) words |= kRwAppend | kRwReplace;
            sc_.redirect_mask = words;
            advance();
            std::uintptr_t bits = 0;
            if (is_kw(KW_APPEND) || is_kw(KW_REPLACE)) {
                // REPLACE sets no bit and so gives the same node as leaving both words out.
                if (is_kw(KW_APPEND)) bits |= kRedirAppend;
                sub = is_kw(KW_APPEND) ? 8 : 9;
                sc_.redirect_mask = kRwStream | kRwStem | kRwLifo | kRwFifo;
                advance();
                if (is_kw(KW_NORMAL)) error_tok(25, sub);
            }
            if (is_kw(KW_NORMAL)) {
                // A node without name and bits stands for NORMAL, which keeps it apart from a
                // stream that was not mentioned.
                w->child[slot] = make_here(NK_REDIRECT);
                sc_.redirect_mask = kRwInput | kRwOutput | kRwError;
                advance();
                continue;
            }
            if (tok_.type != T_KEYWORD) error_tok(25, sub);
            ParseNode* res = make_here(NK_REDIRECT);
            int kind = 0, err = 0;
            switch (tok_.kw) {
            case KW_STREAM: kind = kResStream; err = 1; break;
            case KW_STEM: kind = kResStem; err = 2; break;
            case KW_LIFO: kind = kResLifo; err = 100; break;
            case KW_FIFO: kind = kResFifo; err = 101; break;
            default: error_tok(25, sub);
            }
            // No redirection words are expected now, so that a variable called, say, FIFO can
            // serve as the resource name.
            sc_.redirect_mask = 0;
            advance();
            int name_kind;
            if (tok_.type == T_VARIABLE_SYMBOL) {
                name_kind = kResNameVariable;
            } else if (kind != kResStem && (tok_.type == T_STRING_LITERAL || tok_.type == T_HEX_LITERAL ||
                                            tok_.type == T_BIN_LITERAL)) {
                name_kind = kResNameLiteral;
            } else {
                // A stem resource takes no literal, so a quoted name after STEM ends here as well.
                error_tok(53, err);
            }
            if (kind == kResStem) {
                // The first period must be the last character. "OUT." has it at 3 with size 4 and
                // passes; "OUT.1" has it at 3 with size 5 and fails, as does "OUT", which has
                // none.
                std::size_t dot = tok_.text.find('.');
                if (dot != tok_.text.size() - 1) error_tok(53, 3);
            }
            res->name = pooled(tok_.text);
            // Three facts share one word: the append bit, the resource kind and whether the name
            // is a variable or a literal, each at its own shift.
            res->extra.bits = bits | (static_cast<std::uintptr_t>(kind) << kRedirKindShift) |
                              (static_cast<std::uintptr_t>(name_kind) << kRedirNameShift);
            w->child[slot] = res;
            sc_.redirect_mask = kRwInput | kRwOutput | kRwError;
            advance();
        }
        // Switched off again so that later clauses are scanned without the redirection words.
        sc_.redirect_mask = 0;
        if (!at_clause_end()) error_tok(25, 5);
        return w;
    }

    Interpreter& interp_;
    ParseResult& r_;
    Scanner sc_;
    // tok_ is the current token; la_ holds the one after it while have_la_ is true.
    Token tok_, la_;
    bool have_la_ = false;
    // Total nesting of guarded constructs, compared with kParseMaxDepth by Depth.
    int depth_ = 0;
    // Number of IF, DO and SELECT open at this point, used for the flag on labels. It is separate
    // from depth_, which also counts parentheses, argument lists and prefix operators.
    int group_depth_ = 0;
    bool call_lists_;
    std::string op_text_;  // the operator being parsed, for errors
};

// Runs one parse; the result is discarded if anything is raised.
Handle<ParseResult> run_parse(Interpreter& interp, std::FILE* stream, const std::string_view* text,
                              int base, std::uint32_t options) {
    // Held by a handle from the start, so that an exception passing through releases the partial
    // tree with it.
    Handle<ParseResult> r(new ParseResult());
    r->interp = &interp;
    ActiveParse& active = interp.front->active;
    // Puts the interrupted parse back on every way out, including an exception. The copy in
    // `saved` is made when `restore` is initialised, so this must stand before `active` is
    // overwritten below.
    struct Restore {
        ActiveParse& active;
        ActiveParse saved;
        ~Restore() { active = saved; }
    } restore{active, active};
    Parser parser(interp, *r, options);
    // From here on errors are reported against this parse. The noted line starts at 0, so that a
    // line noted by an outer parse does not carry over.
    active = ActiveParse{&parser.scanner(), base, 0};
    // `text` is read when there is no stream and must not be null then.
    if (stream) parser.scanner().input_stream(stream);
    else parser.scanner().input_string(*text);
    try {
        parser.parse_program();
    } catch (const ParseExhausted&) {
        // too deeply nested: the nodes made so far are released with the tree
        r->status = 2;
        // Without root and labels nothing can start running the incomplete tree; the caller has to
        // look at the status.
        r->root = nullptr;
        r->labels.clear();
    }
    return r;
}

}  // namespace

// Deleting needs the complete type, and FrontState is defined in this file, so the deleter is
// specialised here.
template <>
void Owned<FrontState>::operator()(FrontState* p) const { delete p; }

// Overrides the scanner's own line in parse_current_line. The note stays until it is replaced or
// the parse ends. It needs parse_init to have run, as interp.front is not tested.
void scan_note_error_line(Interpreter& interp, int line) { interp.front->active.line = line; }

int parse_current_line(Interpreter& interp) {
    if (!interp.front) return 0;
    const ActiveParse& a = interp.front->active;
    if (!a.scanner) return 0;
    int line = a.line > 0 ? a.line : a.scanner->last_line();
    return a.base + line;
}

// Must run before the first parse, since run_parse uses interp.front without a test. Calling it
// again keeps the existing state and just sets the hook once more.
void parse_init(Interpreter& interp) {
    if (!interp.front) interp.front.reset(new FrontState);
    error_hooks().parse_line = &parse_current_line;
}

Handle<ParseResult> parse_stream(Interpreter& interp, std::FILE* stream, std::uint32_t option_word) {
    return run_parse(interp, stream, nullptr, 0, option_word);
}

// The base shifts the lines in error messages alone; the lines stored in the nodes still count
// from the start of `text`. The text must stay in place until the call returns.
Handle<ParseResult> parse_string(Interpreter& interp, std::string_view text, int error_line_base,
                                 std::uint32_t option_word) {
    return run_parse(interp, nullptr, &text, error_line_base, option_word);
}
