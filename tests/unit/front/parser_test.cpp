// Parse trees of the main constructs, compared through the compact dumper,
// and the syntax errors the front end raises.
#include "front/parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/interp_state.h"

namespace {

struct Outcome {
    std::string tree;  // compact dump, or "error N" / "status N"
    // Copied from the result's token_line after a parse that returns, whatever its status; set to
    // 0 when the parse ends in a ProcessExit.
    int line = 0;
};

// Parses `text`; errors go to a scratch stream so the test output stays clean.
Outcome parse(const std::string& text, std::uint32_t options = 0) {
    Interpreter& interp = interp_startup();
    // The interpreter is held by reference and outlives this call, so its stream is saved here and
    // put back before the sink is closed. Without that, diagnostic would go on pointing at a
    // closed FILE.
    std::FILE* saved = interp.diagnostic;
    std::FILE* sink = std::tmpfile();
    interp.diagnostic = sink;
    Outcome out;
    try {
        Handle<ParseResult> r = parse_string(interp, text, 0, options);
        // A non-zero status is a normal return without a usable tree, so it is reported as text
        // and the root is not dumped. Nesting that goes too deep ends this way, as "status 2".
        if (r->status != 0) out.tree = "status " + std::to_string(r->status);
        else out.tree = tree_dump_compact(r->root);
        out.line = r->token_line;
    } catch (const ProcessExit& e) {
        // A REXX error arrives as a ProcessExit whose code is the error number: an unclosed quote
        // gives "error 6". The tables can therefore hold trees and errors in the same column.
        out.tree = "error " + std::to_string(e.code);
        out.line = 0;
    }
    interp.diagnostic = saved;
    std::fclose(sink);
    return out;
}

// The message lines of the error a text raises (parsed as INTERPRET text
// of a clause on line base + 1 when `base` is given).
std::string error_message(const std::string& text, int base = 0) {
    // The same swap of the diagnostic stream as in parse(), but here the sink is read back,
    // because the message text is the result.
    Interpreter& interp = interp_startup();
    std::FILE* saved = interp.diagnostic;
    std::FILE* sink = std::tmpfile();
    interp.diagnostic = sink;
    try {
        Handle<ParseResult> r = parse_string(interp, text, base);
    } catch (const ProcessExit&) {
    }
    interp.diagnostic = saved;
    // The stream was just written to. C requires a repositioning or a flush between writing and
    // reading the same stream, and the reading has to start at the first byte anyway.
    std::rewind(sink);
    std::string msg;
    // The size only sets the chunk length: the loop appends chunks until fread returns 0, so
    // longer messages are not cut.
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, sink)) > 0) msg.append(buf, n);
    std::fclose(sink);
    return msg;
}

// One table row: a program text and what parse() must give for it, in the form of Outcome::tree.
// An expected "error N" is therefore as valid as a dump.
struct Case {
    const char* text;
    const char* tree;
};

// Compares the rows with EXPECT rather than ASSERT, so a failing row does not hide those after it.
// The rows share one source line in the failure report, so the text is printed to tell which one
// failed.
void check_table(const Case* cases, std::size_t n, std::uint32_t options = 0) {
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(parse(cases[i].text, options).tree, cases[i].tree) << "text: " << cases[i].text;
    }
}

// POWER groups from the left, so 2 ** 3 ** 2 is (2 ** 3) ** 2, and a prefix minus binds tighter
// than it, so -2 ** 2 squares -2. AND binds tighter than OR and XOR, which share a level and group
// from the left. The last rows pin alternative spellings: `\<` and `=>` both become GE, and blanks
// may split an operator, as in `> =` and `* *`.
TEST(ParseExpression, PrecedenceAndAssociativity) {
    // In `x = a = b & c` the first equals sign assigns and the second compares. The comparison
    // then binds tighter than `&`, so AND ends up on top.
    static const Case cases[] = {
        {"say 1 + 2 * 3", "SAY(ADD('1',MUL('2','3')))"},
        {"say 2 ** 3 ** 2", "SAY(POWER(POWER('2','3'),'2'))"},
        {"say -2 ** 2", "SAY(POWER(NEGATE('2'),'2'))"},
        {"say a b || c", "SAY(CONCAT(CONCAT_BLANK(A,B),C))"},
        {"x = a = b & c", "ASSIGN(X,AND(EQ{12}(A,B),C))"},
        {"say a | b & c", "SAY(OR(A,AND(B,C)))"},
        {"say a && b | c", "SAY(OR(XOR(A,B),C))"},
        {"say 7 % 2 // 3 / 4", "SAY(DIV(REMAINDER(INTDIV('7','2'),'3'),'4'))"},
        {"say \\a", "SAY(NOT(A))"},
        {"say + - a", "SAY(PLUS(NEGATE(A)))"},
        {"say a \\== b", "SAY(STRICT_NE(A,B))"},
        {"say a >>= b << c", "SAY(STRICT_LT(STRICT_GE(A,B),C))"},
        {"say a \\>> b \\<< c", "SAY(STRICT_NLT(STRICT_NGT(A,B),C))"},
        {"say a <> b", "SAY(NE{12}(A,B))"},
        {"say a >< b", "SAY(NE{12}(A,B))"},
        {"say a \\< b", "SAY(GE{12}(A,B))"},
        {"say a => b", "SAY(GE{12}(A,B))"},
        {"say a =< b", "SAY(LE{12}(A,B))"},
        {"say a > = b", "SAY(GE{12}(A,B))"},
        {"say a * * b", "SAY(POWER(A,B))"},
    };
    check_table(cases, std::size(cases));
}

TEST(ParseExpression, AbuttalAndBlanks) {
    // FOLDED='v'(...) shows a value worked out by the parser beside the expression it came from;
    // an omitted argument appears as `-`. Hex digits 41 42 give the bytes of "AB", and the binary
    // '1 0001' is filled up on the left to 0001 0001, byte 11 in hex. `1E+5` is one number, but
    // `1E+ 2` is an addition, since no digit follows the sign directly. `.line` becomes 3 because
    // two empty lines come before its clause.
    static const Case cases[] = {
        {"say 'a' 'b'", "SAY(CONCAT_BLANK('a','b'))"},
        {"say 'a''b'", "SAY('a''b')"},
        {"say 'a'\"b\"", "SAY(CONCAT('a','b'))"},
        {"x = f (1)", "ASSIGN(X,CONCAT_BLANK(F,'1'))"},
        {"x = f(1)", "ASSIGN(X,FUNCTION\"F\"(FOLDED='1'('1')))"},
        {"say (a)(b)", "SAY(CONCAT(A,B))"},
        {"say a(b)", "SAY(FUNCTION\"A\"(EXPR_LIST(B)))"},
        {"say 'f'(1, , 3)", "SAY(CALL_STRING\"f\"(FOLDED='1'('1',FOLDED=-(-,FOLDED='3'('3')))))"},
        {"say f()", "SAY(FUNCTION\"F\")"},
        {"say a  +  b", "SAY(ADD(A,B))"},
        {"say a -b", "SAY(SUB(A,B))"},
        {"say a \\b", "SAY(CONCAT_BLANK(A,NOT(B)))"},
        {"say 1e5x", "SAY('1E5X')"},
        {"say 1E+5 + 1e-2", "SAY(ADD('1E+5','1E-2'))"},
        {"say 1E+ 2", "SAY(ADD('1E','2'))"},
        {"say '41 42'x", "SAY('AB')"},
        {"say '1 0001'b", "SAY('\\x11')"},
        {"say ''x", "SAY('')"},
        {"say 'a'x(1)", "SAY(FUNCTION\"\\x0A\"(FOLDED='1'('1')))"},
        {"say x.LINE", "SAY(COMPOUND\"X.\"(TAIL_VAR\"LINE\"))"},
        {"\n\nsay .line", "SAY('3')"},
        {"say ('a' 'b')", "SAY(FOLDED='a b'(CONCAT_BLANK('a','b')))"},
        {"say ('a' || b)", "SAY(CONCAT('a',B))"},
        {"say a /* c */ b", "SAY(CONCAT_BLANK(A,B))"},
        {"say a/* c */b", "SAY(CONCAT(A,B))"},
        {"say 1 -- comment", "SAY('1')"},
        {"say '/* not a comment */'", "SAY('/* not a comment */')"},
        {"/* a /* nested */ still */ say 1", "SAY('1')"},
        {"say 1 /* spans\n lines */ + 2", "SAY(ADD('1','2'))"},
    };
    check_table(cases, std::size(cases));
}

// The parser picks a comparison kind from what it knows of the operands. Two numeric sides give
// NUM_ kinds, where an arithmetic result counts as numeric, and so does a quoted ' 12 ' with
// blanks around it. A literal that is no number, such as 'a', gives STR_ whatever the other side
// is. Otherwise the general kind stays, with a number in braces that varies with the form of the
// operands.
TEST(ParseExpression, ComparisonSpecialisation) {
    static const Case cases[] = {
        {"if 3 > 2 then nop", "IF(NUM_GT('3','2'),NOP)"},
        {"if 'a' = x then nop", "IF(STR_EQ('a',X),NOP)"},
        {"if x = y then nop", "IF(EQ{12}(X,Y),NOP)"},
        {"if x.1 <= 5 then nop", "IF(LE{18}(COMPOUND\"X.\"(TAIL_CONST\"1\"),'5'),NOP)"},
        {"if a+1 \\= b then nop", "IF(NE{8}(ADD(A,'1'),B),NOP)"},
        {"if a+1 < 2 then nop", "IF(NUM_LT(ADD(A,'1'),'2'),NOP)"},
        {"if ' 12 ' >= 3 then nop", "IF(NUM_GE(' 12 ','3'),NOP)"},
    };
    check_table(cases, std::size(cases));
}

// A clause is an assignment only if its start says so: `say=1` assigns to SAY, but `x \= 1` and `x
// >= 1` are comparisons whose result is issued as a command, although they look like `x += 2`.
TEST(ParseAssign, TargetsAndNumericMarking) {
    // An operator assignment takes the whole right side as one operand, so `x.i -= f(1) * 2`
    // subtracts the product. ASSIGN_NUMERIC marks assignments whose top operator is an addition,
    // subtraction or remainder here; POWER, CONCAT, OR and XOR leave a plain ASSIGN. In compound
    // names, neighbouring constant parts merge into one tail piece, so `a.b.1.2` has the pieces B
    // and "1.2", and an empty part is kept as an empty constant.
    static const Case cases[] = {
        {"x.1.2 = 5", "ASSIGN(COMPOUND\"X.\"(TAIL_CONST\"1.2\"),'5')"},
        {"a.b.1.2 = 5", "ASSIGN(COMPOUND\"A.\"(TAIL_VAR\"B\"(TAIL_CONST\"1.2\")),'5')"},
        {"a.b.c = d.e", "ASSIGN(COMPOUND\"A.\"(TAIL_VAR\"B\"(TAIL_VAR\"C\")),COMPOUND\"D.\"(TAIL_VAR\"E\"))"},
        {"a.b. = 1", "ASSIGN(COMPOUND\"A.\"(TAIL_VAR\"B\"(TAIL_CONST\"\")),'1')"},
        {"a..b = 5", "ASSIGN(COMPOUND\"A.\"(TAIL_CONST\"\"(TAIL_VAR\"B\")),'5')"},
        {"s. = 0", "ASSIGN(STEM\"S.\",'0')"},
        {"x =", "ASSIGN(X)"},
        {"x = 1 + y", "ASSIGN_NUMERIC(X,ADD('1',Y))"},
        {"say=1", "ASSIGN(SAY,'1')"},
        {"nop: say 2", "[LABEL\"NOP\"; SAY('2')]"},
        {"x += 2", "ASSIGN_NUMERIC(X,ADD(X,'2'))"},
        {"x.i -= f(1) * 2", "ASSIGN_NUMERIC(COMPOUND\"X.\"(TAIL_VAR\"I\"),SUB(COMPOUND\"X.\"(TAIL_VAR\"I\"),MUL(FUNCTION\"F\"(FOLDED='1'('1')),'2')))"},
        {"s ||= 'a' 'b'", "ASSIGN(S,CONCAT(S,CONCAT_BLANK('a','b')))"},
        {"n //= 3", "ASSIGN_NUMERIC(N,REMAINDER(N,'3'))"},
        {"n **= 3", "ASSIGN(N,POWER(N,'3'))"},
        {"b &&= c", "ASSIGN(B,XOR(B,C))"},
        {"b |= c", "ASSIGN(B,OR(B,C))"},
        {"x \\= 1", "COMMAND(NE{6}(X,'1'))"},
        {"x >= 1", "COMMAND(GE{6}(X,'1'))"},
        {"a = b ,\n + c", "ASSIGN_NUMERIC(A,ADD(B,C))"},
        {"a = b , /* comment\n */\n + c", "ASSIGN_NUMERIC(A,ADD(B,C))"},
        {"'dir' '/w'", "COMMAND(CONCAT_BLANK('dir','/w'))"},
    };
    check_table(cases, std::size(cases));
}

// The DO node has four places: repetition, condition, body and END, with `-` for an empty one.
TEST(ParseInstruction, DoForms) {
    // TO, BY and FOR stay in the order they were written, as the second row shows. A bare count is
    // a DO_REP without a variable and with a DO_COUNT below it, whereas FOREVER takes the
    // repetition place itself. A body of one clause is dumped bare and a longer one in brackets; a
    // label inside the body carries {1}.
    static const Case cases[] = {
        {"do i = 1 to 3; end", "DO(DO_REP\"I\"('1',TO('3')),-,-,END)"},
        {"do i = 1 by 2 for 3 to 9\nend i", "DO(DO_REP\"I\"('1',BY('2'),FOR('3'),TO('9')),-,-,END\"I\")"},
        {"do 3; say 1; end", "DO(DO_REP(-,DO_COUNT('3')),-,SAY('1'),END)"},
        {"do forever; end", "DO(FOREVER,-,-,END)"},
        {"do forever while a; end", "DO(FOREVER,WHILE(A),-,END)"},
        {"do while a < 3; end", "DO(-,WHILE(LT{6}(A,'3')),-,END)"},
        {"do i = 1 until x; end", "DO(DO_REP\"I\"('1'),UNTIL(X),-,END)"},
        {"do n until x; end", "DO(DO_REP(-,DO_COUNT(N)),UNTIL(X),-,END)"},
        {"do; a; b; end", "DO(-,-,[COMMAND(A); COMMAND(B)],END)"},
        {"do\n  lab:\n  nop\nend", "DO(-,-,[LABEL\"LAB\"{1}; NOP],END)"},
    };
    check_table(cases, std::size(cases));
}

// ELSE goes to the nearest open IF, so a second ELSE is needed to reach the outer one.
TEST(ParseInstruction, IfSelect) {
    // Where a label belongs depends on what follows it. After `if a then nop`, the label L1 is a
    // clause of its own if SAY comes next, but part of the THEN branch, marked {1}, if ELSE comes
    // next. A label between the condition and THEN is kept with the condition. A SELECT without
    // OTHERWISE gets a NO_OTHERWISE node that records the line of the SELECT, and one without a
    // WHEN is error 7.
    static const Case cases[] = {
        {"if a then say 1; else say 2", "IF(A,SAY('1'),SAY('2'))"},
        {"if a\nthen\n say 1\nelse\n say 2", "IF(A,SAY('1'),SAY('2'))"},
        {"if a then if b then x; else y", "IF(A,IF(B,COMMAND(X),COMMAND(Y)))"},
        {"if a then if b then x; else y; else z", "IF(A,IF(B,COMMAND(X),COMMAND(Y)),COMMAND(Z))"},
        {"if a then nop\nl1:\nsay 1", "[IF(A,NOP); LABEL\"L1\"; SAY('1')]"},
        {"if a then nop\nl1:\nelse nop\nl2:", "[IF(A,[NOP; LABEL\"L1\"{1}],NOP); LABEL\"L2\"]"},
        {"if a\nl0:\nthen nop", "IF([A; LABEL\"L0\"{1}],NOP)"},
        {"do\nif a then nop\nl1:\nend", "DO(-,-,[IF(A,NOP); LABEL\"L1\"{1}],END)"},
        {"if a then do; nop; end; else nop", "IF(A,DO(-,-,NOP,END),NOP)"},
        {"say then", "SAY(THEN)"},
        {"select; when 1 then nop; end", "SELECT(WHEN('1',NOP),NO_OTHERWISE{1})"},
        {"select\n when a then say 1\n when b then nop\n otherwise say 3; say 4\nend",
         "SELECT([WHEN(A,SAY('1')); WHEN(B,NOP)],OTHERWISE([SAY('3'); SAY('4')]))"},
        {"select; otherwise; end", "error 7"},
    };
    check_table(cases, std::size(cases));
}

// Names written as symbols are upper-cased, while quoted ones keep their case, as in
// CALL_STRING"ext" and SIGNAL"lab el".
TEST(ParseInstruction, CallSignalTrace) {
    // VALUE is a keyword after SIGNAL, TRACE and NUMERIC FORM, but after CALL it is an ordinary
    // routine name. A trace setting such as `?r` is stored as a name, while `1+1` is parsed as an
    // expression. NUMERIC without a value has its own _DEFAULT kinds instead of an empty operand.
    // Names of DROP and PROCEDURE EXPOSE are chained, each next name being a child of the one
    // before.
    static const Case cases[] = {
        {"call f 1, , 'x'", "CALL\"F\"(FOLDED='1'('1',FOLDED=-(-,FOLDED='x'('x'))))"},
        {"call f", "CALL\"F\""},
        {"call 'ext' a", "CALL_STRING\"ext\"(EXPR_LIST(A))"},
        {"call value", "CALL\"VALUE\""},
        {"call on error name trap", "CALL_TRAP\"TRAP\"(ON,COND_ERROR)"},
        {"call off halt", "CALL_TRAP(OFF,COND_HALT)"},
        {"call f (1, 2)", "error 37"},
        {"signal on syntax", "SIGNAL_TRAP(ON,COND_SYNTAX)"},
        {"signal off lostdigits", "SIGNAL_TRAP(OFF,COND_LOSTDIGITS)"},
        {"signal on novalue name nv", "SIGNAL_TRAP\"NV\"(ON,COND_NOVALUE)"},
        {"signal there", "SIGNAL\"THERE\""},
        {"signal 'lab el'", "SIGNAL\"lab el\""},
        {"signal value 'L' || n", "SIGNAL_VALUE(CONCAT('L',N))"},
        {"trace ?r", "TRACE\"?R\""},
        {"trace off", "TRACE\"OFF\""},
        {"trace value x", "TRACE(X)"},
        {"trace 1+1", "TRACE(ADD('1','1'))"},
        {"exit f(x)", "EXIT(FUNCTION\"F\"(EXPR_LIST(X)))"},
        {"return", "RETURN"},
        {"leave i", "LEAVE\"I\""},
        {"iterate", "ITERATE"},
        {"interpret 'say' 1", "INTERPRET(CONCAT_BLANK('say','1'))"},
        {"numeric digits 20", "NUMERIC_DIGITS('20')"},
        {"numeric digits", "NUMERIC_DIGITS_DEFAULT"},
        {"numeric fuzz 1", "NUMERIC_FUZZ('1')"},
        {"numeric form engineering", "NUMERIC_FORM(ENGINEERING)"},
        {"numeric form value 'S'", "NUMERIC_FORM_VALUE('S')"},
        {"numeric form", "NUMERIC_FORM_DEFAULT"},
        {"procedure expose a b. (c)", "PROCEDURE(SYMBOL\"A\"(SYMBOL\"B.\"(NAME_INDIRECT\"C\")))"},
        {"drop a b", "DROP(SYMBOL\"A\"(B))"},
        {"upper x", "UPPER(X)"},
        {"push; queue 1", "[PUSH; QUEUE('1')]"},
        {"options 'x'", "OPTIONS('x')"},
    };
    check_table(cases, std::size(cases));
}

TEST(ParseInstruction, CallWithParenthesisedList) {
    // The option bit that lets CALL take its arguments in parentheses after a blank. Without it,
    // the first row is error 37, as the CALL table above expects.
    const std::uint32_t calls_as_funcs = 1u << 19;
    // A comma inside the parentheses is what makes them an argument list. `(a) b, c` has none
    // there, so `(a) b` is simply the first argument. Once the list is recognised nothing may
    // follow it, hence error 35 for `(1, 2) + 1`, and instructions other than CALL gain nothing:
    // SAY still gives error 37.
    static const Case cases[] = {
        {"call f (1, 2)", "CALL\"F\"(FOLDED='1'('1',FOLDED='2'('2')))"},
        {"call f (a) b, c", "CALL\"F\"(EXPR_LIST(CONCAT_BLANK(A,B),EXPR_LIST(C)))"},
        {"call f (1, 2) + 1", "error 35"},
        {"say (1, 2)", "error 37"},
    };
    check_table(cases, std::size(cases), calls_as_funcs);
    // STRICT_ANSI takes the list away again
    EXPECT_EQ(parse("call f (1, 2)", calls_as_funcs | (1u << 12)).tree, "error 37");
}

// A TARGET holds its own variable second and the remaining targets first, so `a b` reads
// TARGET(TARGET(-,B),A). A TEMPLATE holds the targets, then the pattern or position that ends
// them, then the template after it; a long template therefore nests to the right.
TEST(ParseInstruction, ParseTemplates) {
    // ARG is short for PARSE UPPER ARG and shows {1}, LOWER shows {2}, and UPPER CASELESS shows
    // {5}. A comma starts a new template for ARG, but is error 38 for PULL. `=(p)` is a position
    // taken from a variable, while a bare `(q)` is a pattern taken from one. EXTERNAL gives the
    // same source node as LINEIN.
    static const Case cases[] = {
        {"parse upper caseless var x a b", "PARSE{5}(SRC_VAR\"X\",TEMPLATE(TARGET(TARGET(-,B),A)))"},
        {"parse arg a, b", "PARSE(SRC_ARG,[TEMPLATE(TARGET(-,A)); TEMPLATE(TARGET(-,B))])"},
        {"arg a . c", "PARSE{1}(SRC_ARG,TEMPLATE(TARGET(PLACEHOLDER(TARGET(-,C)),A)))"},
        {"parse value x + 1 with a 3 b", "PARSE(SRC_VALUE(ADD(X,'1')),TEMPLATE(TARGET(-,A),POS_ABS\"3\",TEMPLATE(TARGET(-,B))))"},
        {"parse value with a", "PARSE(SRC_VALUE,TEMPLATE(TARGET(-,A)))"},
        {"parse linein a ',' b +2 c -1 d =5 e =(p) f (q)",
         "PARSE(SRC_LINEIN,TEMPLATE(TARGET(-,A),PATTERN_STRING\",\",TEMPLATE(TARGET(-,B),POS_PLUS\"2\",TEMPLATE(TARGET(-,C),POS_MINUS\"1\",TEMPLATE(TARGET(-,D),POS_ABS\"5\",TEMPLATE(TARGET(-,E),POS_ABS(P),TEMPLATE(TARGET(-,F),PATTERN_VAR(Q))))))))"},
        {"parse pull a.b", "PARSE(SRC_PULL,TEMPLATE(TARGET(-,COMPOUND\"A.\"(TAIL_VAR\"B\"))))"},
        {"parse source s", "PARSE(SRC_SOURCE,TEMPLATE(TARGET(-,S)))"},
        {"parse version v", "PARSE(SRC_VERSION,TEMPLATE(TARGET(-,V)))"},
        {"parse external x", "PARSE(SRC_LINEIN,TEMPLATE(TARGET(-,X)))"},
        {"parse lower arg x", "PARSE{2}(SRC_ARG,TEMPLATE(TARGET(-,X)))"},
        {"pull", "PULL(TEMPLATE)"},
        {"pull a b", "PULL(TEMPLATE(TARGET(TARGET(-,B),A)))"},
        {"parse arg 1.5 a", "error 26"},
        {"parse arg a 3x", "error 38"},
        {"pull a, b", "error 38"},
        {"parse value x", "error 38"},
        {"parse foo", "error 25"},
        {"parse upper foo", "error 25"},
    };
    check_table(cases, std::size(cases));
}

// The outer REDIRECT has places for input, output and error, in this order whatever the source
// order; `-` marks a direction that was not named, and NORMAL leaves an inner REDIRECT without a
// name.
TEST(ParseInstruction, AddressWith) {
    // A stem target needs its trailing period, so `stem out` is error 53, as is a target with no
    // name after it. APPEND is refused for input with error 25. A bare WITH does not serve as an
    // environment name, which gives error 19.
    static const Case cases[] = {
        {"address", "ADDRESS_SWAP"},
        {"address system", "ADDRESS\"SYSTEM\""},
        {"address cmd 'dir' with output stem out.",
         "ADDRESS\"CMD\"('dir',REDIRECT(-,REDIRECT\"OUT.\"{144}))"},
        {"address cmd 'ls' with input stream 'in.txt' output append fifo q error normal",
         "ADDRESS\"CMD\"('ls',REDIRECT(REDIRECT\"in.txt\"{72},REDIRECT\"Q\"{161},REDIRECT))"},
        {"address value e 'x'", "ADDRESS_VALUE(CONCAT_BLANK(E,'x'))"},
        {"address (e) with error replace lifo 'q'", "ADDRESS_VALUE{1}(E,REDIRECT(-,-,REDIRECT\"q\"{88}))"},
        {"address 'sh' 'echo' a", "ADDRESS\"sh\"(CONCAT_BLANK('echo',A))"},
        {"address cmd 'dir' with output stem out", "error 53"},
        {"address with output normal", "error 19"},
        {"address cmd with foo", "error 25"},
        {"address cmd with input append stem a.", "error 25"},
        {"address cmd with output stream", "error 53"},
    };
    check_table(cases, std::size(cases));
}

TEST(ParseLabels, ListAndPositions) {
    // Uses parse_string directly because parse() returns only text, while this test needs the
    // label list, the source lines and node positions.
    Interpreter& interp = interp_startup();
    Handle<ParseResult> r = parse_string(interp, "a:\n  say 1; b: 'c':\ndo\nd: nop\nend");
    // The entries are indexed below, so a wrong size has to stop the test here.
    ASSERT_EQ(r->labels.size(), 4u);
    EXPECT_EQ(r->labels[0]->name_view(), "A");
    // A quoted label keeps its case, while the symbol `a` became "A".
    EXPECT_EQ(r->labels[2]->name_view(), "c");
    // `d` stands inside the DO group and carries the mark; `a` at the top level does not. The
    // compact dump shows it as {1}.
    EXPECT_EQ(r->labels[3]->extra.bits, 1u);
    EXPECT_EQ(r->labels[0]->extra.bits, 0u);
    // the SAY node keeps the position of its keyword
    const ParseNode* say = r->labels[0]->next;
    // The label and the clause after it are siblings, so `next` of label A is the SAY. Its kind is
    // asserted before its position is trusted.
    ASSERT_EQ(say->kind, NK_SAY);
    EXPECT_EQ(say->line, 2);
    // Columns count from 1: two blanks put the keyword in column 3.
    EXPECT_EQ(say->column, 3);
    // The last line has no line end and still counts.
    EXPECT_EQ(r->line_count(), 5u);
    EXPECT_EQ(r->line_text(2), "  say 1; b: 'c':");
    std::string dump = tree_dump(r->root, true);
    // The `true` above adds positions to the dump. The constant below SAY has none of its own and
    // prints as -1:-1.
    EXPECT_NE(dump.find("NK_SAY @2:3\n  c0: NK_CONSTANT \"1\" @-1:-1\n"), std::string::npos) << dump;
}

TEST(ParseSource, LineEndsCtrlZAndInterpreterLine) {
    Interpreter& interp = interp_startup();
    // Mixes four line ends: CR LF, CR alone, LF CR and CR LF again. Each pair has to count once,
    // or the line count would exceed 4. The final Ctrl-Z ends the text without adding a line.
    Handle<ParseResult> r = parse_string(interp, "#!/usr/bin/rexx\r\nsay 1\rsay 2\n\rsay 3\r\n\x1A");
    EXPECT_EQ(r->line_count(), 4u);
    EXPECT_EQ(r->line_text(1), "#!/usr/bin/rexx");
    EXPECT_EQ(r->line_text(3), "say 2");
    EXPECT_EQ(tree_dump_compact(r->root), "[SAY('1'); SAY('2'); SAY('3')]");
    // A line end after the final Ctrl-Z is still accepted and adds no line.
    Handle<ParseResult> z = parse_string(interp, "x = 1\n\x1A\r\n");
    EXPECT_EQ(z->line_count(), 1u);
    // a Ctrl-Z anywhere else is an invalid character
    EXPECT_EQ(parse("say 1\n\x1A\nsay 2").tree, "error 13");
    // Line ends after the Ctrl-Z do not help when more program text follows them.
    EXPECT_EQ(parse("say 1\n\x1A\r\n\nsay 2").tree, "error 13");
}

// Feeds the parser from a FILE with 3000 assignments, 36780 bytes in total, so that a loss or
// repeat in the middle would show in the counts.
TEST(ParseSource, StreamInput) {
    Interpreter& interp = interp_startup();
    std::FILE* f = std::tmpfile();
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        std::string n = std::to_string(i);
        text.append(1, 'x').append(n).append(" = ").append(n).append(1, '\n');
    }
    std::fputs(text.c_str(), f);
    // Parsing starts at the stream's current position, which is the end after writing.
    std::rewind(f);
    Handle<ParseResult> r = parse_stream(interp, f);
    // The stream is closed before the checks, so the source lines and the tree must not depend on
    // it.
    std::fclose(f);
    EXPECT_EQ(r->line_count(), 3000u);
    EXPECT_EQ(r->line_text(2999), "x2998 = 2998");
    int n = 0;
    const ParseNode* last = nullptr;
    for (const ParseNode* p = r->root; p; p = p->next) { ++n; last = p; }
    EXPECT_EQ(n, 3000);
    EXPECT_EQ(last->line, 3000);
}

// A text and its REXX error number. Code 0 marks a text that must not raise an error, used for
// near misses of the rows around it.
struct ErrorCase {
    const char* text;
    int code;
};

// Some rows differ only in a detail. `.rc = 2` is error 31, but `.foo = 2` is error 50. In `say
// a\b` the backslash touches A and gives error 35, whereas `say a \b` in the abuttal table is
// valid. The last row is error 64 because text follows the comment on the line where it closes; a
// line break there makes the continuation valid.
TEST(ParseErrors, NumbersOfEachClass) {
    static const ErrorCase cases[] = {
        {"say 'abc", 6}, {"say \"abc", 6}, {"/* open", 6},
        {"select\nwhen 1 then nop\nend\nend", 10}, {"end", 10},
        {"say 1 `", 13}, {"say \x01", 13}, {"say [", 13},
        {"do\nsay 1", 14}, {"if a then", 14}, {"if a then nop; else", 14}, {"if\nthen nop", 14},
        {"say '12 345 67'x", 15}, {"say ' 12'x", 15}, {"say '1g'x", 15}, {"say '102'b", 15},
        {"say '12 '", 0},
        {"then", 8}, {"else", 8}, {"when 1", 9}, {"otherwise", 9},
        {"select; say 1; end", 7}, {"select; when 1 then nop; else nop; end", 8},
        {"select; when 1 then nop; say 2; end", 7}, {"select; then", 8},
        {"if a; say 1", 18}, {"select; when a; say 1; end", 18},
        {"address with", 19}, {"call +", 19}, {"call on error name +", 19}, {"signal +", 19},
        {"x = a :", 20}, {"drop 1", 20},
        {"nop 1", 21}, {"leave a b", 21}, {"signal a b", 21}, {"numeric form scientific x", 21},
        {"call on foo", 25}, {"call off novalue", 25}, {"signal on foo", 25},
        {"numeric foo", 25}, {"numeric form foo", 25}, {"procedure foo", 25},
        {"do forever until a x; end", 0}, {"do forever 3", 25},
        {"do i = 1 to 3 to 4", 27}, {"do 3 to 4", 27}, {"do while a while b", 27},
        {"1 = 2", 31}, {".rc = 2", 31}, {".foo = 2", 50},
        {"say 1 +", 35}, {"* 2", 35}, {"a == b", 35}, {"say - )", 35}, {"say a\\b", 35},
        {"say (1", 36}, {"say f(1", 36},
        {"say 1, 2", 37}, {"say (1, 2)", 37}, {"say 1)", 37}, {"call f 1)", 37},
        {"do 3\nend i", 10}, {"do i = 1\nend j", 10}, {"select; when 1 then nop; end x", 10},
        {"a = b , /* c\n */ + c", 64},
    };
    for (const ErrorCase& c : cases) {
        std::string expected = "error ";
        expected += std::to_string(c.code);
        std::string got = parse(c.text).tree;
        // rfind with position 0 only looks at the start of the string, so this reads "does not
        // begin with error". The tree itself is not compared for these rows.
        if (c.code == 0) EXPECT_EQ(got.rfind("error", 0), std::string::npos) << "text: " << c.text << " -> " << got;
        else EXPECT_EQ(got, expected) << "text: " << c.text;
    }
}

TEST(ParseErrors, MessagesAndLines) {
    // In '12 345 67' the blanks are at positions 3 and 7. The group 345 between them has an odd
    // number of digits, so the second blank is the one reported.
    EXPECT_EQ(error_message("say 1\nsay '12 345 67'x"),
              "Error 15 running \"<name>\", line 2: Invalid hexadecimal or binary string\n"
              "Error 15.1: Invalid location of blank in position 7 in hexadecimal string\n");
    EXPECT_EQ(error_message("do i = 1 to 3 to 4"),
              "Error 27 running \"<name>\", line 1: Invalid DO syntax\n"
              "Error 27.1: Invalid use of keyword \"TO\" in DO clause\n");
    EXPECT_EQ(error_message("if a\n\nsay 1"),
              "Error 18 running \"<name>\", line 3: THEN expected\n"
              "Error 18.1: IF keyword on line 1 requires matching THEN clause; found \"SAY\"\n");
    // The offending byte is shown in hex, so the message stays readable for a control character.
    EXPECT_EQ(error_message("x = 1\nsay \x01"),
              "Error 13 running \"<name>\", line 2: Invalid character in program\n"
              "Error 13.1: Invalid character in program \"('1'X)\"\n");
    // errors inside INTERPRET text count from the INTERPRET clause's line
    EXPECT_EQ(error_message("nop\nsay (1", 9),
              "Error 36 running \"<name>\", line 11: Unmatched \"(\" in expression\n");
    // After a parse that ended in an error, no line may remain current.
    EXPECT_EQ(parse_current_line(interp_startup()), 0);
    // One byte over the limit of 1024. The check after it uses exactly 1024, which must still
    // parse, and comes out as a command in upper case.
    std::string long_line(1025, 'a');
    EXPECT_EQ(error_message("say 1\n" + long_line),
              "Error 12 running \"<name>\", line 2: [Clause > 1024 characters]\n");
    EXPECT_EQ(parse("say 1\n" + std::string(1024, 'a')).tree, "[SAY('1'); COMMAND(" + std::string(1024, 'A') + ")]");
}

TEST(ParseLimits, DeepNestingEndsWithStatusTwo) {
    // long lines are continued with commas: a line holds at most 1024 bytes
    auto lines_of = [](char c, int count) {
        std::string s;
        // Each round adds a line of 500 characters ending in a comma, so the whole stays one
        // clause. A count of 5000 gives ten such lines; a count that is no multiple of 500 would
        // be rounded up.
        for (int i = 0; i < count; i += 500) s.append(500, c).append(",\n");
        return s;
    };
    std::string deep = "say " + lines_of('(', 5000) + "1" + lines_of(')', 5000);
    // Nesting beyond the parser's depth gives a status, not a REXX error and not a crash. The
    // cases below reach the same end through prefix operators and nested IFs.
    EXPECT_EQ(parse(deep).tree, "status 2");
    std::string prefix = "say " + lines_of('\\', 5000) + "1";
    EXPECT_EQ(parse(prefix).tree, "status 2");
    std::string ifs;
    for (int i = 0; i < 5000; ++i) ifs += "if a then\n";
    EXPECT_EQ(parse(ifs + "nop").tree, "status 2");
    // 500 levels are within the depth, and the line has 4 + 500 + 1 + 500 = 1005 bytes, within the
    // line limit. Parentheses leave no nodes, so the tree is just SAY('1').
    std::string ok = "say " + std::string(500, '(') + "1" + std::string(500, ')');
    EXPECT_EQ(parse(ok).tree, "SAY('1')");
}

// The fuzzing corpus (and any input that once found a fault) must end in a
// tree or a REXX error.
TEST(ParseRegression, FuzzCorpusParses) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TOLMAR_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";
    // Counted so that an empty directory fails the test instead of passing with nothing parsed.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Binary mode keeps line ends and Ctrl-Z bytes as they are in the file, since the parser
        // gives them a meaning.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // parse() turns only a ProcessExit into text; another exception leaves it and fails the
        // test.
        Outcome o = parse(text.str());
        EXPECT_FALSE(o.tree.empty()) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
