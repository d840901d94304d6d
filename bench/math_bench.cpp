// Arithmetic benchmarks: small-integer operators at DIGITS 9, and e and pi
// to 1000 and 5000 digits computed through the num_ operations (the same
// series as the bignum workload: Machin's formula and the series of e);
// products and quotients of long numbers with the transform and Newton's
// iteration on and off, where the thresholds of math/decimal.cpp are read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/interp_state.h"
#include "math/decimal.h"

namespace {

// Times decimal arithmetic through the num_ functions, from million-step loops on small integers
// to long series for pi and e and a large factorial. One interpreter, made on first use and kept
// until the process ends, serves each benchmark here. Its numeric->digits is shared state: a
// benchmark sets the precision it needs before it computes, and those that raise it put 9 back at
// the end. Operands are made from text by num(), and results go to DoNotOptimize so that the work
// is not removed.
Interpreter& bench_interp() {
    static Interpreter* p = new Interpreter();
    return *p;
}

// Nothing here looks at how the conversion went, so `s` must be the text of a valid number.
DecimalNumber num(const std::string& s) {
    DecimalNumber x;
    num_from_string(bench_interp(), s, x);
    return x;
}

void BM_AddSmallIntegers(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    interp.numeric->digits = 9;
    DecimalNumber a = num("12345"), b = num("678"), r;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) num_add(interp, a, b, r, nullptr, nullptr);
        benchmark::DoNotOptimize(r.digits);
    }
    // One iteration is a million additions, so the item rate reads as additions per second.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AddSmallIntegers)->Unit(benchmark::kMillisecond);

void BM_MultiplySmallIntegers(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    interp.numeric->digits = 9;
    DecimalNumber a = num("1234"), b = num("5678"), r;
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) num_multiply(interp, a, b, r, nullptr, nullptr);
        benchmark::DoNotOptimize(r.digits);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MultiplySmallIntegers)->Unit(benchmark::kMillisecond);

void BM_LoopIncrementCompare(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    interp.numeric->digits = 9;
    DecimalNumber limit = num("1000000");
    for (auto _ : state) {
        // Made anew in each iteration, because the loop below leaves i at 1000001.
        DecimalNumber i = num("1");
        while (num_compare(interp, i, limit) <= 0) num_increment(interp, i, nullptr);
        benchmark::DoNotOptimize(i.digits);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_LoopIncrementCompare)->Unit(benchmark::kMillisecond);

// arctan(1/x) by its Taylor series, to the current DIGITS.
void arctan(Interpreter& interp, int x, const DecimalNumber& eps, DecimalNumber& s) {
    // t holds 1/x**k without the divisor k, and term is t/k, the part that is summed.
    DecimalNumber one = num("1"), xn = num(std::to_string(x)), x2, t, term, kn;
    num_multiply(interp, xn, xn, x2, nullptr, nullptr);
    num_divide(interp, one, xn, t, kDivQuotient, nullptr, nullptr);
    num_copy(interp, t, s);
    int k = 1;
    // The test is on t, which is at least as large as term, so the terms left out are below eps as
    // well.
    while (num_compare(interp, t, eps) > 0) {
        // Dividing by x*x takes t from one odd power to the next: for x = 5, 0.2, 0.008, 0.00032.
        num_divide(interp, t, x2, t, kDivQuotient, nullptr, nullptr);
        k += 2;
        num_set_int(interp, kn, k);
        num_divide(interp, t, kn, term, kDivQuotient, nullptr, nullptr);
        // The signs alternate: k = 3 and 7 subtract, k = 5 and 9 add.
        if (k % 4 == 3) num_subtract(interp, s, term, s, nullptr, nullptr);
        else num_add(interp, s, term, s, nullptr, nullptr);
    }
}

std::string compute_pi(int shown) {
    Interpreter& interp = bench_interp();
    // Ten guard digits take up the rounding of the many steps. For shown = 1000 the work is done
    // at 1010 digits and eps is 1E-1012.
    interp.numeric->digits = shown + 10;
    DecimalNumber eps = num("1E-" + std::to_string(shown + 12));
    DecimalNumber a, b, c16 = num("16"), c4 = num("4"), pi;
    arctan(interp, 5, eps, a);
    arctan(interp, 239, eps, b);
    // Machin's formula: pi = 16 arctan(1/5) - 4 arctan(1/239).
    num_multiply(interp, c16, a, a, nullptr, nullptr);
    num_multiply(interp, c4, b, b, nullptr, nullptr);
    num_subtract(interp, a, b, pi, nullptr, nullptr);
    return num_to_text(interp, pi);
}

std::string compute_e(int shown) {
    Interpreter& interp = bench_interp();
    interp.numeric->digits = shown + 10;
    DecimalNumber eps = num("1E-" + std::to_string(shown + 12));
    // e starts with the term for k = 0, and t becomes 1/k! by one short division a step: e goes 1,
    // 2, 2.5, 2.666...
    DecimalNumber e = num("1"), t = num("1"), kn;
    for (int k = 1; num_compare(interp, t, eps) > 0; ++k) {
        num_set_int(interp, kn, k);
        num_divide(interp, t, kn, t, kDivQuotient, nullptr, nullptr);
        num_add(interp, e, t, e, nullptr, nullptr);
    }
    return num_to_text(interp, e);
}

void BM_Pi(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(compute_pi(static_cast<int>(state.range(0))));
    // compute_pi leaves DIGITS at shown + 10.
    bench_interp().numeric->digits = 9;
}
BENCHMARK(BM_Pi)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_E(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(compute_e(static_cast<int>(state.range(0))));
    bench_interp().numeric->digits = 9;
}
BENCHMARK(BM_E)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 2 ** 9000 and 1000! at 3010 digits: long multiplications.
void BM_PowerAndFactorial(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    for (auto _ : state) {
        // 2 ** 9000 has 2710 digits and 1000! has 2568, so neither is rounded at this setting.
        interp.numeric->digits = 3010;
        DecimalNumber two = num("2"), n = num("9000"), p, f = num("1"), kn;
        num_power(interp, two, n, p, nullptr, nullptr);
        for (int k = 2; k <= 1000; ++k) {
            num_set_int(interp, kn, k);
            num_multiply(interp, f, kn, f, nullptr, nullptr);
        }
        benchmark::DoNotOptimize(f.digits);
    }
    interp.numeric->digits = 9;
}
BENCHMARK(BM_PowerAndFactorial)->Unit(benchmark::kMillisecond);

// A number of n digits from a fixed sequence.
std::string long_digits(std::int64_t n, unsigned seed) {
    std::string s(static_cast<std::size_t>(n), '0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('0' + (seed >> 16) % 10);
    }
    s[0] = '7';
    return s;
}

// A product of two numbers of range(0) digits, exact; range(1) 1: by the
// transform from 64 limbs on, 0: never by the transform. The transform's
// threshold belongs where the two cross.
void BM_LongProduct(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    const std::int64_t n = state.range(0);
    interp.numeric->digits = static_cast<int>(2 * n + 2);
    num_set_ntt_threshold(interp, state.range(1) ? 64 : SIZE_MAX);
    DecimalNumber a = num(long_digits(n, 1)), b = num(long_digits(n, 2)), r;
    for (auto _ : state) {
        num_multiply(interp, a, b, r, nullptr, nullptr);
        benchmark::DoNotOptimize(r.digits);
    }
    num_set_ntt_threshold(interp, 0);
    interp.numeric->digits = 9;
}
BENCHMARK(BM_LongProduct)
    ->ArgsProduct({{1000, 2000, 2500, 3000, 4000, 6000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A quotient of two numbers of range(0) digits at DIGITS range(0); range(1)
// 1: by Newton's iteration from two limbs on, 0: by long division. Newton's
// threshold belongs where the two cross.
void BM_LongQuotient(benchmark::State& state) {
    Interpreter& interp = bench_interp();
    const std::int64_t n = state.range(0);
    interp.numeric->digits = static_cast<int>(n);
    num_set_newton_threshold(interp, state.range(1) ? 2 : SIZE_MAX);
    DecimalNumber a = num("0." + long_digits(n, 3)), b = num("0." + long_digits(n, 4)), r;
    for (auto _ : state) {
        num_divide(interp, a, b, r, kDivQuotient, nullptr, nullptr);
        benchmark::DoNotOptimize(r.digits);
    }
    num_set_newton_threshold(interp, 0);
    interp.numeric->digits = 9;
}
BENCHMARK(BM_LongQuotient)
    ->ArgsProduct({{1000, 2000, 3000, 3300, 3600, 5000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
