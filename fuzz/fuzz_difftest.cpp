// Runs arbitrary bytes as a whole program twice in safe mode, under a
// budget of steps and output: once with every fast path on (quickened
// clause shapes, the small-number form and the integer fast paths of the
// arithmetic, products by the number-theoretic transform, division by the
// reciprocal) and once with all of them off. The two runs must write the
// same standard output and error and end with the same status; the target
// aborts, showing both, when they do not.
//
// A run ended by its budget is not compared (the two forms count their
// steps differently), nor one that ran out of stack or memory (their frames
// differ in size). A difference that does not come back when both runs are
// repeated in the other order depends on something outside the program (the
// clock, RANDOM without a seed, what the run before left) and is not
// reported.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/interp_state.h"
#include "engine/quicken.h"
#include "fuzz/fuzz_support.h"
#include "math/decimal.h"

namespace {

void set_fast(bool on) {
    Interpreter& interp = interp_startup();
    quicken_set_enabled(interp, on);
    num_set_fast_paths(interp, on);
    constexpr std::size_t kNever = std::size_t(1) << 40;
    num_set_ntt_threshold(interp, on ? 0 : kNever);
    num_set_newton_threshold(interp, on ? 0 : kNever);
}

fuzz::Outcome run_once(bool fast) {
    set_fast(fast);
    fuzz::Outcome o;
    fuzz::run({"-r", "program.rexx", "an argument"}, 20000, 1 << 16, &o);
    set_fast(true);
    return o;
}

bool same(const fuzz::Outcome& a, const fuzz::Outcome& b) {
    return a.status == b.status && a.output == b.output && a.errors == b.errors;
}

// Outcomes that depend on how the interpreter is built rather than on the
// program.
bool incomparable(const fuzz::Outcome& o) {
    return o.budget_spent || o.errors.find("Control stack full") != std::string::npos ||
           o.errors.find("System resources exhausted") != std::string::npos;
}

void show(const char* title, const fuzz::Outcome& o) {
    std::fprintf(stderr, "---- %s: status %d\n-- output:\n%s\n-- errors:\n%s\n", title, o.status, o.output.c_str(),
                 o.errors.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzz::waits(text)) return 0;
    fuzz::setup();
    fuzz::write_file("program.rexx", text);
    fuzz::Outcome fast = run_once(true);
    if (incomparable(fast)) return 0;
    fuzz::Outcome slow = run_once(false);
    if (incomparable(slow) || same(fast, slow)) return 0;
    // (again in the other order, so that what one run leaves to the next
    // does not count)
    if (!same(slow, run_once(false)) || !same(fast, run_once(true))) return 0;
    show("fast paths on", fast);
    show("fast paths off", slow);
    std::fflush(stderr);
    std::abort();
}
