// Token streams of the scanner's context rules.
#include "front/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "core/interp_state.h"
#include "front/tree.h"

namespace {

// Short names for the token types the tables mention by kind. Operators and parentheses fall to
// "OP" and are told apart by their text, as in `OP:)`.
const char* type_name(TokenType t) {
    switch (t) {
    case T_CLAUSE_END: return ";";
    case T_ASSIGN_TARGET: return "ASSIGN";
    case T_LABEL_NAME: return "LABEL";
    case T_LOOP_VARIABLE: return "LOOPVAR";
    case T_VARIABLE_SYMBOL: return "VAR";
    case T_CONSTANT_SYMBOL: return "CONST";
    case T_STRING_LITERAL: return "STR";
    case T_HEX_LITERAL: return "HEX";
    case T_BIN_LITERAL: return "BIN";
    case T_SYMBOL_CALL: return "CALL";
    case T_STRING_CALL: return "SCALL";
    case T_WHOLE_NUMBER: return "WHOLE";
    case T_DOT: return "DOT";
    case T_TRACE_WORD: return "TRACEWORD";
    case T_BLANK: return "BLANK";
    case T_CONCAT: return "CONCAT";
    case T_KEYWORD: return "KW";
    default: return "OP";
    }
}

// "TYPE:text" for each token up to the end, blank-separated.
std::string tokens(const std::string& text) {
    Interpreter& interp = interp_startup();
    // The scanner runs without the parser here, so the test has to provide the result object and
    // link it to the interpreter itself.
    ParseResult result;
    result.interp = &interp;
    Scanner sc(interp, result);
    sc.input_string(text);
    std::string out;
    Token tok;
    for (;;) {
        sc.next_token(tok);
        if (tok.type == T_EOF) break;
        if (!out.empty()) out += ' ';
        out += type_name(tok.type);
        // Blank and clause-end tokens are shown without their text, because a blank or a line
        // break in the output would blur the separators between tokens.
        if (!tok.text.empty() && tok.type != T_BLANK && tok.type != T_CLAUSE_END) { out += ':'; out += tok.text; }
    }
    return out;
}

struct Case {
    const char* text;
    const char* tokens;
};

// The same word changes type with its place: TO is a keyword inside DO, but a variable after SAY
// and a loop variable directly after DO. Blanks become tokens only where they could join two
// terms, so those after a keyword or around an operator vanish, as do those between template
// targets.
TEST(Scanner, ContextRules) {
    // An assignment's own operator gives no token: `a ==b` leaves one `=` as OP, which the parser
    // then rejects. `--` starts a comment even in `5--3`. Hex and bin literals carry decoded text:
    // '6162'x is ab and '0100 0001'b is A.
    static const Case cases[] = {
        {"say 'a' 'b'", "KW:SAY STR:a BLANK STR:b ;"},
        {"say 'a'\"b\"", "KW:SAY STR:a CONCAT STR:b ;"},
        {"say a(b) c.d", "KW:SAY CALL:A VAR:B OP:) BLANK VAR:C.D ;"},
        {"do i = 1 to 3; end", "KW:DO LOOPVAR:I OP:= CONST:1 BLANK KW:TO CONST:3 ; KW:END ;"},
        {"do to = 1 to 3; end", "KW:DO LOOPVAR:TO OP:= CONST:1 BLANK KW:TO CONST:3 ; KW:END ;"},
        {"say to by for", "KW:SAY VAR:TO BLANK VAR:BY BLANK VAR:FOR ;"},
        {"if x\nthen say 1", "KW:IF VAR:X ; KW:THEN KW:SAY CONST:1 ;"},
        {"say then", "KW:SAY VAR:THEN ;"},
        {"call value", "KW:CALL VAR:VALUE ;"},
        {"address value env", "KW:ADDRESS KW:VALUE VAR:ENV ;"},
        {"address cmd 'x' with", "KW:ADDRESS VAR:CMD STR:x BLANK KW:WITH ;"},
        {"parse value a with b c", "KW:PARSE KW:VALUE VAR:A BLANK KW:WITH VAR:B VAR:C ;"},
        {"parse var x a 3 . '-' b", "KW:PARSE KW:VAR VAR:X VAR:A WHOLE:3 DOT:. STR:- VAR:B ;"},
        {"trace ?i", "KW:TRACE TRACEWORD:?I ;"},
        {"numeric form scientific", "KW:NUMERIC KW:FORM KW:SCIENTIFIC ;"},
        {"signal on error name x", "KW:SIGNAL KW:ON KW:ERROR KW:NAME VAR:X ;"},
        {"say on error", "KW:SAY VAR:ON BLANK VAR:ERROR ;"},
        {"x.1 = 2; l: y", "ASSIGN:X.1 CONST:2 ; LABEL:L VAR:Y ;"},
        {"'lab':", "LABEL:lab ;"},
        {"a ==b", "ASSIGN:A OP:= VAR:B ;"},
        {"a += b", "ASSIGN:A VAR:B ;"},
        {"say 1e5x 1E+5 1.5e-3 1E+", "KW:SAY CONST:1E5X BLANK CONST:1E+5 BLANK CONST:1.5E-3 BLANK CONST:1E OP:+ ;"},
        {"say .rc .x", "KW:SAY VAR:.RC BLANK CONST:.X ;"},
        {"say '6162'x'0100 0001'b", "KW:SAY HEX:ab CONCAT BIN:A ;"},
        {"say 'f'(", "KW:SAY SCALL:f ;"},
        {"say a -- b", "KW:SAY VAR:A ;"},
        {"say 5--3", "KW:SAY CONST:5 ;"},
        {"  say 1 ;  say 2", "KW:SAY CONST:1 ; KW:SAY CONST:2 ;"},
        {"say a ,\n b", "KW:SAY VAR:A BLANK VAR:B ;"},
        {"say (a) (b)(c)", "KW:SAY OP:( VAR:A OP:) BLANK OP:( VAR:B OP:) CONCAT OP:( VAR:C OP:) ;"},
        {"say a \\ = b", "KW:SAY VAR:A OP:\\= VAR:B ;"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << "text: " << c.text;
}

TEST(Scanner, PositionsFollowThePhysicalSource) {
    Interpreter& interp = interp_startup();
    ParseResult result;
    result.interp = &interp;
    Scanner sc(interp, result);
    // Exercises a continuation, a comment across two lines and a tab. The tab counts as one
    // column, which puts SAY at 4:2.
    sc.input_string("x = a ,\n    + b /* c\n d */ c\n\tsay 'x'");
    Token tok;
    std::string seen;
    // Collects line:column of the tokens up to the end, so an extra or missing token shifts the
    // list and fails as clearly as a wrong position.
    for (sc.next_token(tok); tok.type != T_EOF; sc.next_token(tok))
        seen += std::to_string(tok.line) + ":" + std::to_string(tok.column) + " ";
    // X= A, "+" with the blanks it absorbs (from the comma's blank), B,
    // BLANK, C after the comment on line 3, clause end, SAY, 'x', clause end
    EXPECT_EQ(seen, "1:1 1:5 1:6 2:7 2:8 3:7 3:8 4:2 4:6 4:9 ");
}

}  // namespace
