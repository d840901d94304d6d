// Conversion benchmarks: C2D of 10,000 and 100,000 bytes, X2D of 20,000
// hexadecimal digits, D2X of 20,000 and 200,000 digits and D2C of 20,000,
// each called through the function table as a program calls them.
#include <benchmark/benchmark.h>

#include <string>

#include "bifs/functable.h"
#include "config/options.h"
#include "core/interp_state.h"

namespace {

// Runs one built-in function from lookup to result. The argument list only borrows the string, so
// `a` has to outlive bif_call, and the result is copied out before `r` goes away. Building the
// argument, the lookup and the copy are therefore part of every timed iteration.
std::string call(const char* name, const std::string& arg) {
    Interpreter& interp = interp_startup();
    StrPtr a = str_make(interp, arg);
    ArgumentList list;
    list.push_borrowed(a.get());
    bool remember = false;
    const BifEntry* row = bif_resolve(interp, name, opt_builtin_word(), &remember);
    StrPtr r = bif_call(interp, *row, list, opt_builtin_word());
    return std::string(r.view());
}

// Fills the string from a fixed seed, so each run measures the same data. The top 8 bits of the
// generator are used because the low ones repeat after short periods. n must be at least 1, as
// s[0] is written.
std::string bytes(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    // A first byte that is not zero keeps the number at its full length.
    s[0] = '\x7F';
    return s;
}

std::string decimal(std::size_t n) {
    std::string s(n, '0');
    std::uint32_t x = 777;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>('0' + (x >> 24) % 10);
    }
    // Without a leading zero the number really has n digits.
    s[0] = '9';
    return s;
}

void BM_C2D(benchmark::State& state) {
    const std::string s = bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(call("C2D", s));
}
BENCHMARK(BM_C2D)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_X2D_20000Digits(benchmark::State& state) {
    // 10000 bytes give 20000 hexadecimal digits; this conversion runs before the timed loop.
    const std::string s = call("C2X", bytes(10000));
    for (auto _ : state) benchmark::DoNotOptimize(call("X2D", s));
}
BENCHMARK(BM_X2D_20000Digits)->Unit(benchmark::kMillisecond);

void BM_D2X(benchmark::State& state) {
    const std::string s = decimal(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(call("D2X", s));
}
BENCHMARK(BM_D2X)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_D2C_20000Digits(benchmark::State& state) {
    const std::string s = decimal(20000);
    for (auto _ : state) benchmark::DoNotOptimize(call("D2C", s));
}
BENCHMARK(BM_D2C_20000Digits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
