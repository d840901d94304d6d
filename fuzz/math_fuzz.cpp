// Fuzz target: parses two strings as numbers and runs every operator on
// them at a random NUMERIC DIGITS, once with the integer fast paths and once
// with the general digit algorithms, which must agree exactly (result text,
// digits, exponent, sign, or the same error). FORMAT and TRUNC run on the
// first operand for memory safety. Inputs with bit 6 of the first byte set
// also repeat the operands' digits into numbers of hundreds to thousands of
// digits, whose products by the number-theoretic transform must equal
// Karatsuba's, and whose quotients by the reciprocal (on transform
// products) must equal long division's. Operands the small form holds also go
// through it (+ - * / % // and the comparison), which must give the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/interp_state.h"
#include "math/decimal.h"
#include "math/smalldec.h"

namespace {

// Checks decimal arithmetic by working the same operation out along separate routes and aborting
// when the results differ. The first two input bytes choose settings and operation, and the rest
// is split into two operands. Each route's result is gathered into an Outcome; an arithmetic
// error, thrown by the hook as a FuzzError, becomes text there, so errors are compared like
// results. One interpreter serves every call, and its numeric pointer, fast-path switch and
// algorithm thresholds are shared state that has to be set before a route runs.
struct FuzzError {
    int n, s;
};

// Throwing leaves the arithmetic at once and carries only the two numbers; the inserts are dropped
// and so play no part in the comparison.
void throwing_hook(Interpreter&, int n, int s, ErrorInserts) { throw FuzzError{n, s}; }

Interpreter& fuzz_interp() {
    static Interpreter* p = [] {
        auto* i = new Interpreter();
        num_set_error_hook(*i, throwing_hook);
        return i;
    }();
    return *p;
}

struct Outcome {
    std::string text;  // result text or "E<n>.<s>"
    std::string digits;
    int exponent = 0, negative = 0;
};

// Operations 0 to 7 have their own case; 8 falls to the default, which increments a copy of a and
// ignores b. The fast-path switch keeps its value after the return.
Outcome run(Interpreter& interp, int op, const DecimalNumber& a, const DecimalNumber& b, bool fast) {
    num_set_fast_paths(interp, fast);
    Outcome o;
    DecimalNumber r;
    try {
        switch (op) {
            case 0: num_add(interp, a, b, r, nullptr, nullptr); break;
            case 1: num_subtract(interp, a, b, r, nullptr, nullptr); break;
            case 2: num_multiply(interp, a, b, r, nullptr, nullptr); break;
            case 3: num_divide(interp, a, b, r, kDivQuotient, nullptr, nullptr); break;
            case 4: num_divide(interp, a, b, r, kDivInteger, nullptr, nullptr); break;
            case 5: num_divide(interp, a, b, r, kDivRemainder, nullptr, nullptr); break;
            case 6: num_power(interp, a, b, r, nullptr, nullptr); break;
            // A comparison has no digits to show, so it returns with only the text set and the
            // other fields at their defaults.
            case 7: o.text = std::to_string(num_compare(interp, a, b)); return o;
            default: {
                num_copy(interp, a, r);
                num_increment(interp, r, nullptr);
                break;
            }
        }
        o.digits.assign(r.digits, static_cast<std::size_t>(r.size));
        o.exponent = r.exponent;
        o.negative = r.negative;
        o.text = num_to_text(interp, r);
    } catch (const FuzzError& e) {
        // The error may come from num_to_text, when digits and exponent are already filled in.
        // Starting afresh makes two equal errors compare equal.
        o = Outcome{};
        o.text = "E" + std::to_string(e.n) + "." + std::to_string(e.s);
    }
    return o;
}

// The long operands' cross-checks (see the top).
void long_operands(Interpreter& interp, std::string_view sa, std::string_view sb, unsigned seed) {
    auto digits_only = [](std::string_view s) {
        std::string d;
        for (char c : s)
            if (c >= '0' && c <= '9') d.push_back(c);
        return d;
    };
    auto repeat = [](const std::string& d, std::size_t n) {
        std::string s(n, '0');
        // Cycles through the digits: "12" stretched to 5 places gives 12121. A leading zero then
        // becomes 1, so that the number really has n digits.
        for (std::size_t i = 0; i < n; ++i) s[i] = d[i % d.size()];
        if (s[0] == '0') s[0] = '1';
        return s;
    };
    std::string da = digits_only(sa), db = digits_only(sb);
    // An operand with no digit would make the modulus in repeat zero.
    if (da.empty() || db.empty()) return;
    // The lengths run from 580 to at most 3579 and 2579. Seed 49 gives 580 + 1127 = 1707 and 580 +
    // 2009 % 2000 = 589.
    const std::size_t la = 580 + seed * 23 % 3000, lb = 580 + seed * 41 % 2000;
    std::string a = repeat(da, la), b = repeat(db, lb);
    b.append("E-7");
    NumericSettings settings;
    // A product has at most la + lb digits, so x times y fits unrounded. The square of x can need
    // more: 3414 digits against a setting of 2298 for lengths 1707 and 589.
    settings.digits = static_cast<int>(la + lb + 2);
    interp.numeric = &settings;
    DecimalNumber x, y;
    if (num_from_string(interp, a, x) != kNumOk || num_from_string(interp, b, y) != kNumOk) return;
    std::string shown[2];
    for (int t = 0; t < 2; ++t) {
        // Pass 0 puts both thresholds out of reach, and pass 1 sets them low. Fast paths stay on
        // in both, so the thresholds are all that differs.
        num_set_ntt_threshold(interp, t ? 64 : SIZE_MAX);
        num_set_newton_threshold(interp, t ? 2 : SIZE_MAX);
        settings.digits = static_cast<int>(la + lb + 2);
        shown[t] = run(interp, 2, x, y, true).text;
        // The space keeps neighbouring results apart; without it, 1 and 23 would read the same as
        // 12 and 3.
        shown[t].push_back(' ');
        shown[t].append(run(interp, 2, x, x, true).text);
        settings.digits = static_cast<int>(la);
        for (int op : {3, 4, 5}) {
            shown[t].push_back(' ');
            shown[t].append(run(interp, op, x, y, true).text);
        }
    }
    num_set_ntt_threshold(interp, 0);
    num_set_newton_threshold(interp, 0);
    if (shown[0] != shown[1]) {
        std::fprintf(stderr, "long operands mismatch: %zu and %zu digits from '%s' '%s'\n", la, lb, da.c_str(),
                     db.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two bytes of settings and at least one of operand text are needed, as data[2] is read below.
    if (size < 3 || size > 600) return 0;
    Interpreter& interp = fuzz_interp();
    NumericSettings settings;
    settings.digits = 1 + data[0] % 40;
    // With the top bit set the range widens to 1 to 120: a first byte of 200 gives 81 digits.
    if (data[0] & 0x80) settings.digits = 1 + data[0] % 120;
    // The remainder keeps fuzz below digits, so a comparison always has at least one digit to work
    // with.
    settings.fuzz = (data[1] >> 4) % settings.digits;
    settings.form = (data[1] & 8) ? kFormEngineering : kFormScientific;
    interp.numeric = &settings;
    // The same byte also supplies fuzz and form: 0x2A gives fuzz 2 (if digits exceeds 2),
    // engineering form and operation 42 % 9 = 6, the power.
    int op = data[1] % 9;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // Without a comma the whole text is the first operand and the second is 1.
    std::size_t cut = rest.find(',');
    std::string_view sa = rest.substr(0, cut);
    std::string_view sb = cut == std::string_view::npos ? std::string_view("1") : rest.substr(cut + 1);
    DecimalNumber a, b;
    if (num_from_string(interp, sa, a) != kNumOk || num_from_string(interp, sb, b) != kNumOk) return 0;
    if (op == 6 && b.exponent > 4) return 0;  // keep powers cheap
    Outcome fast = run(interp, op, a, b, true);
    Outcome slow = run(interp, op, a, b, false);
    num_set_fast_paths(interp, true);
    if (fast.text != slow.text || fast.digits != slow.digits || fast.exponent != slow.exponent ||
        fast.negative != slow.negative) {
        std::fprintf(stderr, "mismatch: op %d at %d: '%.*s' '%.*s': %s [%s e%d] vs %s [%s e%d]\n", op,
                     settings.digits, static_cast<int>(sa.size()), sa.data(), static_cast<int>(sb.size()),
                     sb.data(), fast.text.c_str(), fast.digits.c_str(), fast.exponent, slow.text.c_str(),
                     slow.digits.c_str(), slow.exponent);
        std::abort();
    }
    // The small form, where it takes the operation.
    SmallDec x, y, r;
    const int d = settings.digits;
    // REXX shortens operands longer than the working precision, so the small form is tried only on
    // those that fit. With 9 digits and fuzz 2, 12345678 can be added but not compared.
    const int width = op == 7 ? d - settings.fuzz : d;
    if (op <= 5 || op == 7) {
        if (sdec_parse(sa, x) && sdec_parse(sb, y) && d <= kSdecMaxDigits && sdec_digits(x.coef) <= width &&
            sdec_digits(y.coef) <= width) {
            Outcome small;
            bool ok = true;
            if (op == 7) {
                small.text = std::to_string(sdec_compare(x, y));
            } else {
                if (op <= 1) ok = sdec_add(x, y, op == 1, d, r);
                else if (op == 2) ok = sdec_mul(x, y, d, r);
                else if (op == 3) ok = y.coef != 0 && sdec_div(x, y, d, r);
                else ok = y.coef != 0 && sdec_intdiv(x, y, op == 5, d, r);
                if (ok) {
                    DecimalNumber n;
                    sdec_to_number(interp, r, n, d);
                    small.digits.assign(n.digits, static_cast<std::size_t>(n.size));
                    small.exponent = n.exponent;
                    small.negative = n.negative;
                    // Plain results are written straight from the small form, which tests its own
                    // writer; others go through num_to_text, whose error is caught here because
                    // run is not involved.
                    if (sdec_is_plain(r, d)) {
                        char buf[kSdecTextMax];
                        small.text.assign(buf, sdec_write_plain(r, buf));
                    } else {
                        try {
                            small.text = num_to_text(interp, n);
                        } catch (const FuzzError& e) {
                            small.text = "E" + std::to_string(e.n) + "." + std::to_string(e.s);
                        }
                    }
                }
            }
            if (ok && (small.text != slow.text || small.digits != slow.digits ||
                       small.exponent != slow.exponent || small.negative != slow.negative)) {
                std::fprintf(stderr, "small form mismatch: op %d at %d: '%.*s' '%.*s': %s vs %s\n", op, d,
                             static_cast<int>(sa.size()), sa.data(), static_cast<int>(sb.size()), sb.data(),
                             small.text.c_str(), slow.text.c_str());
                std::abort();
            }
        }
    }
    if (data[0] & 0x40) {
        long_operands(interp, sa, sb, data[2]);
        // long_operands leaves the pointer on its own local settings, which ended with it.
        interp.numeric = &settings;
    }
    // Formatting, with small layout arguments.
    try {
        DecimalNumber x;
        num_copy(interp, a, x);
        NumFormatArgs args{static_cast<std::int64_t>(data[2] % 24) - 1, static_cast<std::int64_t>(data[0] % 24) - 1,
                           static_cast<std::int64_t>(data[1] % 5) - 1, static_cast<std::int64_t>(data[size - 1] % 12) - 1};
        // The limits on the exponent keep the text short: written out without an exponent,
        // 1E900000 would take 900001 digits. TRUNC needs only the upper limit, as it gives at most
        // 29 decimals here.
        if (x.exponent < 1000 && x.exponent > -1000) num_format(interp, x, args, data[1] & 1, sa);
        num_copy(interp, a, x);
        if (x.exponent < 1000) num_trunc(interp, x, data[2] % 30, data[1] & 2);
        num_copy(interp, a, x);
        num_abs(interp, x, data[1] & 4);
    } catch (const FuzzError&) {
    }
    // The settings end with this call while the interpreter lives on, so it goes back to its own
    // defaults.
    interp.numeric = &interp.default_numeric;
    return 0;
}
