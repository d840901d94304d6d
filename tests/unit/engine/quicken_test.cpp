// The shapes quicken_tree gives clauses and calls: each program's first
// clause (or the expression of that clause, for calls) gets the kind named.
// What the quickened kinds compute is checked by the program tests, which
// run both with and without quickening.
#include "engine/quicken.h"

#include <gtest/gtest.h>

#include <string>

#include "core/interp_state.h"
#include "engine/clauses.h"
#include "front/parser.h"
#include "front/tree.h"

namespace {

Interpreter& I() {
    static Interpreter& interp = []() -> Interpreter& {
        Interpreter& i = interp_startup();
        clause_init(i);
        return i;
    }();
    return interp;
}

// The program parsed, made the current program (labels are looked up in
// it) and quickened.
struct Quickened {
    ProgramInfo program;
    ProgramInfo* saved;
    explicit Quickened(const std::string& text) : saved(I().program) {
        program.tree = parse_string(I(), text);
        I().program = &program;
        quicken_tree(I(), *program.tree);
    }
    ~Quickened() { I().program = saved; }
    const ParseNode& first() const { return *program.tree->root; }
};

TEST(Quicken, ClauseShapes) {
    struct Case { const char* program; const char* kind; } cases[] = {
        {"x = y + 1", "NK_ASSIGN_ARITH"},
        {"x = (y * 3 + i) // 7", "NK_ASSIGN_ARITH"},
        {"x = x || 'a'", "NK_ASSIGN_APPEND"},
        {"x = x 'a'", "NK_ASSIGN_APPEND"},
        {"x = x || 'a' || y 'b'c", "NK_ASSIGN_APPEND"},
        {"x = (x || 'a') || y", "NK_ASSIGN_APPEND"},
        {"x = y || x || 'a'", "NK_ASSIGN"},
        {"x = y || x", "NK_ASSIGN"},
        {"x = y", "NK_ASSIGN_LEAF"},
        {"x = 'text'", "NK_ASSIGN_LEAF"},
        {"x = a.i", "NK_ASSIGN_LEAF"},
        {"a.i = 5", "NK_ASSIGN_COMPOUND"},
        {"a.i = a.i + 1", "NK_ASSIGN_UPDATE"},
        {"a.i = a.j + 1", "NK_ASSIGN_COMPOUND"},
        {"a.i = -a.i", "NK_ASSIGN_COMPOUND"},
        // a call among the operands: the value is not a 64-bit tree
        {"x = f(1) + 1; exit; f: return 1", "NK_ASSIGN_NUMERIC"},
        {"x = length(y) + 1", "NK_ASSIGN_NUMERIC"},
        {"a. = 0", "NK_ASSIGN"},
        {"if x then nop", "NK_IF_FLAG"},
        {"if a.i then nop", "NK_IF_FLAG"},
        {"if x < 2 then nop", "NK_IF_LITERAL"},
        {"if x \\= 123456 then nop", "NK_IF_LITERAL"},
        {"if x = 99999999999999999 then nop", "NK_IF_LITERAL"},
        // beyond the literals kept in the extra word, strict, or not a whole number
        {"if x = 100000000000000000 then nop", "NK_IF"},
        {"if x == 5 then nop", "NK_IF"},
        {"if x = 1.5 then nop", "NK_IF"},
        {"if x = 1E3 then nop", "NK_IF"},
        {"if x < y then nop", "NK_IF"},
        {"if 5 < x then nop", "NK_IF"},
        // chains that start with their own compound target
        {"s.k = s.k || 'f' || i || ','", "NK_ASSIGN_APPEND"},
        {"s.k = s.k 'x' i", "NK_ASSIGN_APPEND"},
        {"s.k = s.j 'x' i", "NK_ASSIGN_COMPOUND"},
        {"s.k = t.k || 1", "NK_ASSIGN_COMPOUND"},
        // SELECTs whose first WHENs compare one variable with literals
        {"select; when x = 'a' then nop; when x == 'b' then nop; end", "NK_SELECT_SWITCH"},
        {"select; when 'a' = x then nop; when x = '' then nop; when y then nop; end", "NK_SELECT_SWITCH"},
        {"select; when x = 'a' then nop; when y = 'b' then nop; end", "NK_SELECT"},
        {"select; when x = 'a' then nop; end", "NK_SELECT"},
        {"select; when x = 1 then nop; when x = 2 then nop; end", "NK_SELECT_SWITCH"},
        {"select; when x = 1.5 then nop; when x = 2 then nop; end", "NK_SELECT"},
        {"select; when x > 1 then nop; when x = 2 then nop; end", "NK_SELECT"},
        {"select; when x = ' a' then nop; when x = 'b' then nop; end", "NK_SELECT"},
        {"select; when x = y then nop; when x = 'b' then nop; end", "NK_SELECT"},
    };
    for (const Case& c : cases) {
        Quickened q(c.program);
        EXPECT_STREQ(tree_kind_name(q.first().kind), c.kind) << c.program;
    }
}

TEST(Quicken, CounterSteps) {
    struct Case { const char* program; bool stepped; std::int64_t step; } cases[] = {
        {"i = i + 1", true, 1},
        {"i = 3 + i", true, 3},
        {"i = i - 2", true, -2},
        {"i = i + 999999999", true, 999999999},
        {"i = i + 1000000000", false, 0},
        {"i = j + 1", false, 0},
        {"i = i * 2", false, 0},
        {"i = i + 1.5", false, 0},
        {"i = 1 - i", false, 0},
    };
    for (const Case& c : cases) {
        Quickened q(c.program);
        const ParseNode& n = q.first();
        ASSERT_EQ(n.kind, NK_ASSIGN_ARITH) << c.program;
        EXPECT_EQ((n.extra.bits & kStepFlag) != 0, c.stepped) << c.program;
        if (c.stepped) {
            EXPECT_EQ(static_cast<std::int64_t>(n.extra.bits) >> 1, c.step) << c.program;
        }
    }
}

TEST(Quicken, CallsResolvedOnce) {
    struct Case { const char* program; const char* kind; } cases[] = {
        {"call sub; exit; sub: return", "NK_CALL_RESOLVED_1"},
        {"call length 'a'", "NK_CALL_RESOLVED_2"},
        // a CALL of no label and no built-in, a string naming a label, a
        // label inside a construct (error 16.3 when it runs): left to run time
        {"call nosuch", "NK_CALL"},
        {"call 'SUB'; exit; sub: return", "NK_CALL_STRING"},
        {"call l; do; l: nop; end", "NK_CALL"},
    };
    for (const Case& c : cases) {
        Quickened q(c.program);
        EXPECT_STREQ(tree_kind_name(q.first().kind), c.kind) << c.program;
    }
    struct Function { const char* program; const char* kind; } functions[] = {
        {"x = f(1); exit; f: return 1", "NK_CALL_RESOLVED_1"},
        {"x = length('a')", "NK_CALL_RESOLVED_2"},
        {"x = nosuch()", "NK_CALL_RESOLVED_3"},
        // a label takes precedence over the built-in of that name
        {"x = length('a'); exit; length: return 1", "NK_CALL_RESOLVED_1"},
    };
    for (const Function& f : functions) {
        Quickened q(f.program);
        ASSERT_NE(q.first().child[1], nullptr) << f.program;
        EXPECT_STREQ(tree_kind_name(q.first().child[1]->kind), f.kind) << f.program;
    }
}

TEST(Quicken, OncePerTree) {
    Quickened q("if x then nop");
    ParseNode& n = *q.program.tree->root;
    n.kind = NK_IF;  // a second pass would give it its shape again
    quicken_tree(I(), *q.program.tree);
    EXPECT_EQ(n.kind, NK_IF);
}

}  // namespace
