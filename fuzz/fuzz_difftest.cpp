// Runs a program twice in safe mode, under a
// budget of steps and output: once with every fast path on (quickened
// clause shapes, the small-number form and the integer fast paths of the
// arithmetic, products by the number-theoretic transform, division by the
// reciprocal) and once with all of them off. The two runs must write the
// same standard output and error and end with the same status; the target
// aborts, showing both, when they do not.
//
// An input that starts with the byte 0x01 is not a program: its other bytes
// choose the clauses of one, made of the shapes the fast paths serve
// (arithmetic at many DIGITS, FORM and FUZZ; chains that start with their
// target, simple and compound, with routines that change the target; SELECTs
// comparing one variable with literals; PARSE with patterns; recursion with
// SIGL, RESULT and condition traps; tracing). Any other input is run as the
// program text itself.
//
// A run ended by its budget is not compared (the two forms count their
// steps differently), nor one that ran out of stack or memory, trapped or not
// (their frames differ in size). A difference that does not come back when both runs are
// repeated in the other order depends on something outside the program (the
// clock, RANDOM without a seed, what the run before left) and is not
// reported.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/interp_state.h"
#include "engine/quicken.h"
#include "fuzz/fuzz_support.h"
#include "math/decimal.h"
#include "queues/queues.h"

namespace {

// How many programs were compared and how many were not (shown at the end
// when TOLMAR_DIFFTEST_COUNTS is set).
long g_compared = 0, g_skipped = 0;

void show_counts() { std::fprintf(stderr, "%ld programs compared, %ld not comparable\n", g_compared, g_skipped); }

// Whether the run raised error 11 or 5 (the stack or the memory ran out),
// trapped or not: how deep a program gets before that depends on the size of
// its levels, which the two forms do not share.
bool g_ran_out = false;
bool (*g_offer)(Interpreter&, const ErrorReport&) = nullptr;

bool offer_noting(Interpreter& interp, const ErrorReport& report) {
    if (report.number == 11 || report.number == 5) g_ran_out = true;
    return g_offer ? g_offer(interp, report) : false;
}

void set_fast(bool on) {
    Interpreter& interp = interp_startup();
    if (error_hooks().offer_condition != &offer_noting) {
        g_offer = error_hooks().offer_condition;
        error_hooks().offer_condition = &offer_noting;
    }
    quicken_set_enabled(interp, on);
    num_set_fast_paths(interp, on);
    constexpr std::size_t kNever = std::size_t(1) << 40;
    num_set_ntt_threshold(interp, on ? 0 : kNever);
    num_set_newton_threshold(interp, on ? 0 : kNever);
}

fuzz::Outcome run_once(bool fast) {
    set_fast(fast);
    fuzz::Outcome o;
    g_ran_out = false;
    queue_reset(interp_startup());  // (nothing queued by the run before)
    fuzz::run({"-r", "program.rexx", "an argument"}, 20000, 1 << 16, &o);
    if (g_ran_out) o.budget_spent = true;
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


// ---- The program made from choice bytes ----

class Maker {
public:
    explicit Maker(std::string_view bytes) : b_(bytes) {}

    // The clauses go into internal routines of a few clauses each, called
    // in turn, so that a trapped condition ends only the routine it came
    // from (its handler returns) and the program goes on.
    std::string program() {
        std::string p;
        if (pick(3) == 0) p += "signal on novalue\n";
        if (pick(3) == 0) p += "signal on lostdigits\n";
        if (pick(4) != 0) p += "signal on syntax\n";
        p += "i = 1; j = 1; k = 2; s = 'ab'; t = 1.5; n = 12; s.1 = 'x'; s.2 = 7; t. = 'd'; w = ' 1 '; x = 0\n";
        std::string routines;
        int count = 0;
        while (!b_.empty() && clauses_ < 80) {
            std::string name = std::to_string(++count);
            p += "call c";
            p += name;
            p += "\n";
            routines += "c";
            routines += name;
            routines += ":\n";
            for (unsigned m = pick(6) + 1; m > 0 && !b_.empty(); --m) routines += clause(0);
            routines += "return\n";
        }
        p += "exit\n";
        p += routines;
        p += "grow: s = s || 'g'; k = 3 - k; drop t.1; return '+'\n";
        p += "late: procedure expose s.; numeric digits 4; s.1 = 1 / 3; return 2 / 3\n";
        p += "deep: procedure; parse arg d, v; if d <= 0 then return v * 1.5; return deep(d - 1, v + 0.25)\n";
        p += "sub: procedure expose t; t = t * 3; return\n";
        p += "novalue: say 'NOVALUE' condition('D') sigl; return\n";
        p += "lostdigits: say 'LOSTDIGITS' condition('D') sigl; return\n";
        p += "syntax: say 'SYNTAX' rc condition('D') sigl; return\n";
        return p;
    }

private:
    std::string_view b_;
    int clauses_ = 0;

    unsigned pick(unsigned n) {
        if (b_.empty()) return 0;
        unsigned c = static_cast<unsigned char>(b_[0]);
        b_.remove_prefix(1);
        return c % n;
    }
    template <std::size_t N>
    const char* one(const char* const (&list)[N]) { return list[pick(N)]; }

    std::string var() {
        static const char* const v[] = {"s", "t", "n", "w", "s.i", "s.j", "s.k", "t.i", "t.k", "x", "s.1"};
        return one(v);
    }
    std::string literal() {
        static const char* const l[] = {"0", "1", "-1", "2", "7", "10", "0.5", "1.0", "1.50", "99999", "100000",
            "123456789", "999999999", "1000000000", "1E-7", "1E9", "12345678901234567890", "2.5E+3", "0.000001",
            "3.14159265358979323846", "'A'", "' 1 '", "'1.0'", "''", "'ab'", "' a'", "'01'", "'1e0'", "-0", ".5",
            "'+1'", "9.99999999999", "1234.5678", "98765.4321", "33333333333333333333333333333333333333"};
        return one(l);
    }
    std::string term(int depth) {
        switch (depth > 2 ? pick(2) : pick(9)) {
            case 0: return literal();
            case 1: return var();
            case 2: {
                static const char* const op[] = {" + ", " - ", " * ", " / ", " % ", " // ", " || ", " ", "",
                    " = ", " == ", " < ", " >= ", " \\= ", " ** 2", " ** -1"};
                const char* o = one(op);
                std::string c = "(";
                c += term(depth + 1);
                if (!std::string_view(o).starts_with(" **")) {
                    std::string right = term(depth + 1);
                    // (a symbol or string right before "(" would be a call)
                    c += o[0] == '\0' && right[0] == '(' ? " || " : o;
                    c += right;
                } else {
                    c += o;
                }
                return c + ")";
            }
            case 3: {
                static const char* const f[] = {"length(", "abs(", "reverse(", "strip(", "datatype(", "trunc(",
                    "format(", "word(", "c2x("};
                std::string c = one(f);
                c += term(depth + 1);
                return c + ")";
            }
            case 4: {
                static const char* const f[] = {"max(", "min(", "pos(", "substr(", "left(", "right(", "compare("};
                std::string c = one(f);
                c += term(depth + 1);
                c += ", ";
                c += std::to_string(pick(4) + 1);
                return c + ")";
            }
            case 5: return pick(2) ? "grow()" : "late()";
            case 6: {
                std::string c = "deep(";
                c += std::to_string(pick(5));
                c += ", ";
                c += term(depth + 1);
                return c + ")";
            }
            case 7: {
                std::string c = "-(";
                c += term(depth + 1);
                return c + ")";
            }
            default: {
                std::string c = "(";
                c += term(depth + 1);
                c += " + ";
                c += literal();
                return c + ")";
            }
        }
    }
    std::string clause(int depth) {
        ++clauses_;
        switch (pick(depth > 1 ? 13 : 16)) {
            case 0: {
                static const char* const d[] = {"1", "2", "3", "5", "9", "10", "17", "18", "19", "20", "21", "30",
                    "36", "37", "40"};
                return std::string("numeric fuzz 0; numeric digits ") + one(d) + "\n";
            }
            case 1: return pick(2) ? "numeric form engineering\n" : "numeric form scientific\n";
            case 2: return "numeric fuzz min(" + std::to_string(pick(3)) + ", digits() - 1)\n";
            case 3:
            case 4: {
                std::string c = var();
                c += " = ";
                c += term(0);
                return c + "\n";
            }
            case 5: {
                std::string v = var();
                std::string c = v + " = " + v;
                for (unsigned m = pick(4) + 1; m > 0; --m) {
                    c += pick(2) ? " || " : " ";
                    c += term(1);
                }
                return c + "\n";
            }
            case 6: return "say " + term(0) + "\n";
            case 7: {
                std::string c = "say ";
                c += var();
                c += " length(";
                c += var();
                c += ") (";
                c += var();
                c += " == ";
                c += literal();
                return c + ")\n";
            }
            case 8: {
                std::string v = pick(2) ? "w" : var();
                std::string c = "select\n";
                for (unsigned m = pick(4) + 2; m > 0; --m) {
                    c += "  when " + v;
                    c += pick(3) ? " = " : " == ";
                    c += literal();
                    c += " then say 'when" + std::to_string(m) + "'\n";
                }
                if (pick(2)) c += "  otherwise say 'otherwise'\n";
                return c + "end\n";
            }
            case 9: {
                static const char* const tpl[] = {"a ',' b", "a '.' b 2 c", "a (k) b +1 c", "a . b", "a 'b' -1 b",
                    "a =(k) b", "a '' b", "1 a 3 b"};
                std::string c = "parse var " + var();
                c += " ";
                c += one(tpl);
                return c + "; say '[' || a || ']' '[' || b || ']'\n";
            }
            case 10: {
                std::string c = "call deep " + std::to_string(pick(4));
                c += ", ";
                c += term(1);
                return c + "; say result sigl\n";
            }
            case 11: return "call sub; say t sigl\n";
            case 12: {
                static const char* const op[] = {"drop ", "||=", "+=", "*=", "parse value "};
                const char* o = one(op);
                if (o[0] == 'd') return o + var() + "\n";
                if (o[0] == 'p') {
                    std::string c = o + term(1);
                    return c + " with a ',' b . 1 c (k) +0 d; say a b c d\n";
                }
                std::string c = var();
                c += " ";
                c += o;
                c += " ";
                c += term(1);
                return c + "\n";
            }
            case 13: {
                static const char* const tr[] = {"trace i", "trace r", "trace o", "trace n"};
                return std::string(one(tr)) + "\n";
            }
            case 14: {
                std::string c = "do i = 1 to " + std::to_string(pick(4) + 1) + "\n";
                for (unsigned m = pick(3) + 1; m > 0 && !b_.empty(); --m) c += clause(depth + 1);
                return c + "end\n";
            }
            default: {
                std::string c = "if " + term(1);
                c += " = ";
                c += literal();
                c += " then do\n";
                c += clause(depth + 1);
                return c + "end\n";
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzz::waits(text)) return 0;
    fuzz::setup();
    static bool counting = [] {
        const char* c = std::getenv("TOLMAR_DIFFTEST_COUNTS");
        if (c && *c) std::atexit(show_counts);
        return true;
    }();
    (void)counting;
    if (!text.empty() && text[0] == '\x01') {
        std::string made = Maker(text.substr(1)).program();
        if (const char* show = std::getenv("TOLMAR_DIFFTEST_PROGRAM"); show && *show) std::fputs(made.c_str(), stderr);
        fuzz::write_file("program.rexx", made);
    } else {
        fuzz::write_file("program.rexx", text);
    }
    fuzz::Outcome fast = run_once(true);
    fuzz::Outcome slow = run_once(false);
    if (incomparable(fast) || incomparable(slow)) {
        ++g_skipped;
        return 0;
    }
    ++g_compared;
    if (same(fast, slow)) return 0;
    // (again in the other order, so that what one run leaves to the next
    // does not count)
    if (!same(slow, run_once(false)) || !same(fast, run_once(true))) return 0;
    show("fast paths on", fast);
    show("fast paths off", slow);
    std::fflush(stderr);
    std::abort();
}
