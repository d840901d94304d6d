// Parsing speed: a generated program of ordinary clauses, from a string and
// from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/interp_state.h"
#include "front/parser.h"

namespace {

// `lines` lines of assignments, loops, conditions, calls and PARSE.
std::string make_program(int lines) {
    // The list must keep exactly eight entries, since make_program picks one with i % 8. In C++
    // source "\\=" is the two characters \= of the parsed program.
    static const char* const clauses[] = {
        "x.i = a + b * (c - 1) / 2 'text' || y",
        "if x > 3 & y \\= 'abc' then say 'yes' x; else call sub i, j, 'lit'",
        "do j = 1 to 10 by 2; total = total + j; end j",
        "parse var line first rest . 5 tail ',' more",
        "select; when a = 1 then nop; otherwise s = substr(s, 2, 3); end",
        "/* a comment */ n = n + 1 -- and a line comment",
        "address system 'ls -l' arg",
        "lab: r = f(a, g(b, 'c' 'd'), , 3e5)",
    };
    std::string text;
    // The clauses are taken in turn, so 1000 lines hold each of them 125 times.
    for (int i = 0; i < lines; ++i) {
        text += clauses[i % 8];
        text += '\n';
    }
    return text;
}

void BM_ParseString(benchmark::State& state) {
    Interpreter& interp = interp_startup();
    std::string text = make_program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // `r` goes out of scope at the end of the loop body, so its destructor is timed together
        // with the parse.
        Handle<ParseResult> r = parse_string(interp, text);
        benchmark::DoNotOptimize(r->root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ParseString)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseStream(benchmark::State& state) {
    Interpreter& interp = interp_startup();
    std::string text = make_program(static_cast<int>(state.range(0)));
    // The temporary file is removed by the system once it is closed.
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    for (auto _ : state) {
        // The write, and after it each parse, leaves the position further on in the file, so every
        // iteration has to start again from the beginning. C also requires a repositioning between
        // writing and reading the same stream.
        std::rewind(f);
        Handle<ParseResult> r = parse_stream(interp, f);
        benchmark::DoNotOptimize(r->root);
    }
    std::fclose(f);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseStream)->Arg(100000)->Unit(benchmark::kMillisecond);

// INTERPRET's case: one short clause parsed again and again.
void BM_ParseShortClause(benchmark::State& state) {
    // The interpreter is fetched once, so its startup stays outside the timed loop.
    Interpreter& interp = interp_startup();
    for (auto _ : state) {
        Handle<ParseResult> r = parse_string(interp, "x = x + 1");
        benchmark::DoNotOptimize(r->root);
    }
}
BENCHMARK(BM_ParseShortClause);

}  // namespace

BENCHMARK_MAIN();
