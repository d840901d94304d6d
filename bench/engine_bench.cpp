// Hot paths of the engine: a variable read and written through its node's
// cache, whole-number addition, compound variables, concatenation, built-in
// function calls and an internal function call, each on the nodes of a
// parsed clause.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/interp_state.h"
#include "engine/expr.h"
#include "engine/clauses.h"
#include "engine/variables.h"
#include "front/parser.h"

namespace {

// The interpreter with a current pool and the clause `text` parsed: its
// first clause is an assignment whose target and expression are used.
struct Fixture {
    Interpreter& interp;
    Handle<ParseResult> tree;
    const ParseNode* target = nullptr;
    const ParseNode* expr = nullptr;

    explicit Fixture(const char* text) : interp(interp_startup()) {
        clause_init(interp);
        static VariablePool* pool = var_new_pool(interp);
        var_set_current_pool(interp, pool);
        tree = parse_string(interp, text);
        const ParseNode* c = tree->root;
        while (c && c->kind != NK_ASSIGN && c->kind != NK_ASSIGN_NUMERIC) c = c->next;
        target = c->child[0];
        expr = c->child[1];
    }
    void set(const char* name, Value v) { var_set_by_name(interp, name, std::move(v)); }
    // The benchmark loop: the expression evaluated, its value kept.
    void run_expression(benchmark::State& state) {
        for (auto _ : state) {
            Value v = expr_evaluate(interp, expr);
            benchmark::DoNotOptimize(v);
        }
    }
};

void BM_VarGetCached(benchmark::State& state) {
    Fixture f("x = a");
    f.set("A", Value::of_int(42));
    f.run_expression(state);
}
BENCHMARK(BM_VarGetCached);

void BM_VarSetCached(benchmark::State& state) {
    Fixture f("x = 1");
    std::int64_t i = 0;
    for (auto _ : state) var_set(f.interp, *f.target, Value::of_int(++i));
}
BENCHMARK(BM_VarSetCached);

void BM_IntegerAdd(benchmark::State& state) {
    Fixture f("x = a + b");
    f.set("A", Value::of_int(123456));
    f.set("B", Value::of_int(654321));
    f.run_expression(state);
}
BENCHMARK(BM_IntegerAdd);

// Compound variables with one tail symbol: a whole-number tail (the stem's
// array) and a string tail (its table), stored and read through the nodes.
void BM_CompoundNumericTail(benchmark::State& state) {
    Fixture f("s.j = s.j + 1");
    f.set("S.", Value::of_int(0));
    f.set("J", Value::of_int(7));
    for (auto _ : state) {
        Value v = expr_evaluate(f.interp, f.expr);
        var_set(f.interp, *f.target, std::move(v));
    }
}
BENCHMARK(BM_CompoundNumericTail);

void BM_CompoundStringTail(benchmark::State& state) {
    Fixture f("c.w = c.w + 1");
    f.set("C.", Value::of_int(0));
    f.set("W", val_make(f.interp, "kalo"));
    for (auto _ : state) {
        Value v = expr_evaluate(f.interp, f.expr);
        var_set(f.interp, *f.target, std::move(v));
    }
}
BENCHMARK(BM_CompoundStringTail);

void BM_Concat(benchmark::State& state) {
    Fixture f("x = a || b");
    f.set("A", val_make(f.interp, std::string(static_cast<std::size_t>(state.range(0)), 'a')));
    f.set("B", val_make(f.interp, "tail"));
    f.run_expression(state);
}
BENCHMARK(BM_Concat)->Arg(8)->Arg(1000);

void BM_BuiltinCall(benchmark::State& state) {
    Fixture f("x = substr(s, 3, 4)");
    f.set("S", val_make(f.interp, "the quick brown fox"));
    f.run_expression(state);
}
BENCHMARK(BM_BuiltinCall);

void BM_WordOfSentence(benchmark::State& state) {
    Fixture f("x = length(word(s, 7))");
    f.set("S", val_make(f.interp, "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike"));
    f.run_expression(state);
}
BENCHMARK(BM_WordOfSentence);

void BM_ConcatChain(benchmark::State& state) {
    Fixture f("x = a || '-' || b || '-' || a");
    f.set("A", val_make(f.interp, "abcdefghijklmnopqrstuvwxyz"));
    f.set("B", Value::of_int(12345));
    f.run_expression(state);
}
BENCHMARK(BM_ConcatChain);

// An internal function call: a new level with PROCEDURE, PARSE ARG of a
// whole number and RETURN, from an expression of the main program.
void BM_InternalCall(benchmark::State& state) {
    Interpreter& interp = interp_startup();
    static std::unique_ptr<ProgramInfo> program = interp_program_create(interp, "bench", "SYSTEM");
    program->tree = parse_string(interp, "x = f(7)\nexit\nf: procedure\n  parse arg k\n  return k + 1\n");
    clause_create_first_frame(interp, *program);
    interp.program = program.get();
    const ParseNode* c = program->tree->root;
    while (c && c->kind != NK_ASSIGN && c->kind != NK_ASSIGN_NUMERIC) c = c->next;
    const ParseNode* expr = c->child[1];
    for (auto _ : state) {
        Value v = expr_evaluate(interp, expr);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_InternalCall);

}  // namespace

BENCHMARK_MAIN();
