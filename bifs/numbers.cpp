// The number functions: ABS, SIGN, TRUNC, FORMAT, MAX and MIN over the
// decimal arithmetic, and DIGITS, FORM and FUZZ, the NUMERIC settings.
#include "bifs/numbers.h"

#include <utility>

#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "math/decimal.h"

StrPtr bif_digits(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, interp.numeric->digits);
}

StrPtr bif_fuzz(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, interp.numeric->fuzz);
}

StrPtr bif_form(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return str_make(interp, interp.numeric->form == kFormEngineering ? "ENGINEERING" : "SCIENTIFIC");
}

namespace {

// Argument 1 parsed as a number (40.11, 40.9 naming the function).
void parse_number_arg(Interpreter& interp, const ArgumentList& args, int i, DecimalNumber& x) {
    num_from_string_checked(interp, args.name, i, args.view(i), x);
}

// Sets NUMERIC DIGITS and FUZZ for a comparison and restores them on every exit.
class NumericOverride {
public:
    NumericOverride(Interpreter& interp, int digits) : interp_(interp), saved_(*interp.numeric) {
        interp.numeric->digits = digits;
        interp.numeric->fuzz = 0;
    }
    ~NumericOverride() { *interp_.numeric = saved_; }
    NumericOverride(const NumericOverride&) = delete;
    NumericOverride& operator=(const NumericOverride&) = delete;

private:
    Interpreter& interp_;
    NumericSettings saved_;
};

// Significant digits of a number without its leading zeros.
int digit_count(const DecimalNumber& x) {
    int k = 0;
    while (k < x.size - 1 && x.digits[k] == '0') ++k;
    return x.size - k;
}

StrPtr extreme(Interpreter& interp, const ArgumentList& args, bool want_max) {
    int n = args.count();
    if (n == 0) raise_error(interp, 40, 3, {args.name, 1});
    DecimalNumber best, next;
    for (int i = 1; i <= n; ++i) {
        if (!args.has(i)) raise_error(interp, 40, 3, {args.name, n});
        DecimalNumber& x = i == 1 ? best : next;
        parse_number_arg(interp, args, i, x);
        if (opt_strict_ansi(args.options)) num_round(interp, x, interp.numeric->digits);
        if (i == 1) continue;
        int c;
        {
            int a = digit_count(best), b = digit_count(next);
            NumericOverride exact(interp, a > b ? a : b);
            c = num_compare(interp, next, best);
        }
        if ((want_max && c > 0) || (!want_max && c < 0)) std::swap(best, next);
    }
    num_normalise(best);
    best.precision = best.size;
    return num_to_string(interp, best);
}

}  // namespace

StrPtr bif_abs(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    DecimalNumber x;
    parse_number_arg(interp, args, 1, x);
    return str_make(interp, num_abs(interp, x, opt_strict_ansi(args.options)));
}

StrPtr bif_sign(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    DecimalNumber x;
    parse_number_arg(interp, args, 1, x);
    return bif_int_string(interp, num_signum(interp, x, opt_strict_ansi(args.options)));
}

StrPtr bif_trunc(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    DecimalNumber x;
    parse_number_arg(interp, args, 1, x);
    std::int32_t n = bif_nonnegative_or(interp, args, 2, 0);
    return str_make(interp, num_trunc(interp, x, n, opt_strict_ansi(args.options)));
}

StrPtr bif_format(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 5);
    DecimalNumber x;
    parse_number_arg(interp, args, 1, x);
    NumFormatArgs f;
    f.before = bif_nonnegative_or(interp, args, 2, -1);
    f.after = bif_nonnegative_or(interp, args, 3, -1);
    f.expp = bif_nonnegative_or(interp, args, 4, -1);
    f.expt = bif_nonnegative_or(interp, args, 5, -1);
    return str_make(interp, num_format(interp, x, f, opt_strict_ansi(args.options), args.view(1)));
}

StrPtr bif_max(Interpreter& interp, const ArgumentList& args) { return extreme(interp, args, true); }
StrPtr bif_min(Interpreter& interp, const ArgumentList& args) { return extreme(interp, args, false); }
