// Argument shapes: the one statement of what a function's arguments must be
// (how many, and which are whole numbers or a pad), read by both of its
// forms. The handler checks its argument list against the shape and raises
// the error of the first argument that does not fit; the fast form checks
// the argument values against the same shape and declines instead, so that
// the handler then raises that error.
#pragma once

#include <cstdint>

#include "bifs/functable.h"
#include "engine/value.h"

// What one argument must be.
enum class BifArg : std::uint8_t {
    text,         // any string
    positive,     // a whole number of 1 or more: not whole 40.12, below 1 40.14
    nonnegative,  // a whole number of 0 or more: not whole 40.12, negative 40.13
    pad,          // a single character: 40.23
};

// A function of `min` to `max` arguments (at most kBifFastArgs), the first
// `min` of them required; argument i is arg[i - 1].
struct BifShape {
    int min;
    int max;
    BifArg arg[kBifFastArgs];
};

// The arguments that fitted a shape, by argument number (1-based).
struct BifShaped {
    std::int32_t number[kBifFastArgs] = {};  // a whole-number argument's value
    unsigned char pad = ' ';                 // the pad argument; blank when omitted
    unsigned given = 0;                      // bit i - 1: argument i was given

    bool has(int i) const { return (given >> (i - 1)) & 1u; }
    std::int32_t num(int i) const { return number[i - 1]; }
};

// The handler's check: raises 40.3/40.4 for the count (bif_check_count),
// then the error of the first given argument, in argument order, that does
// not fit.
BifShaped bif_check_shape(Interpreter& interp, const ArgumentList& args, const BifShape& shape);

// The handler of a function that has a fast form: the arguments checked
// against the shape (raising as bif_check_shape), then the fast form run on
// their values, its value given as a new string. Past the shape a fast form
// declines only where its value would be longer than the longest string the
// interpreter makes: error 5.0. So each such function is written once, as its
// fast form over argument values.
StrPtr bif_run_fast_form(Interpreter& interp, const ArgumentList& args, const BifShape& shape,
                         BifValueHandler fast);

// ---- The fast forms' check, on argument values ----
// Each test takes exactly what the handler's check takes; a number held
// directly is taken without its text.

// A whole number that fits a signed 32-bit word (its text read as
// bif_parse_whole reads it).
bool bif_value_whole_text(Interpreter& interp, const Value& v, std::int32_t* out);
[[gnu::always_inline]] inline bool bif_value_whole(Interpreter& interp, const Value& v, std::int32_t* out) {
    if (v.is_int()) [[likely]] {
        const std::int64_t i = v.int_value();
        if (i < -2147483647 || i > 2147483647) return false;
        *out = static_cast<std::int32_t>(i);
        return true;
    }
    return bif_value_whole_text(interp, v, out);
}

// A single character.
[[gnu::always_inline]] inline bool bif_value_pad(const Value& v, unsigned char* pad) {
    if (v.is_int()) {
        if (v.int_value() < 0 || v.int_value() > 9) return false;
        *pad = static_cast<unsigned char>('0' + v.int_value());
        return true;
    }
    std::string_view t = val_cell_text(*v.cell());
    if (t.size() != 1) return false;
    *pad = static_cast<unsigned char>(t[0]);
    return true;
}

namespace bif_shape_detail {
// Argument I and those after it; each test is settled when this compiles.
template <const BifShape& S, int I>
[[gnu::always_inline]] inline bool fits_from(Interpreter& interp, const Value* argv, int argc, BifShaped* out) {
    if constexpr (I >= S.max || I >= kBifFastArgs) {
        return true;
    } else {
        if (I >= argc) return true;
        const Value& v = argv[I];
        if constexpr (I >= S.min) {
            if (!v.has_value()) return fits_from<S, I + 1>(interp, argv, argc, out);
        } else if constexpr (S.arg[I] == BifArg::text || S.arg[I] == BifArg::pad) {
            if (!v.has_value()) return false;  // (the whole-number test declines an unset value itself)
        }
        out->given |= 1u << I;
        if constexpr (S.arg[I] == BifArg::positive || S.arg[I] == BifArg::nonnegative) {
            std::int32_t n;  // (not out's: *out stays out of memory)
            if (!bif_value_whole(interp, v, &n) || n < (S.arg[I] == BifArg::positive ? 1 : 0)) return false;
            out->number[I] = n;
        } else if constexpr (S.arg[I] == BifArg::pad) {
            if (!bif_value_pad(v, &out->pad)) return false;
        }
        return fits_from<S, I + 1>(interp, argv, argc, out);
    }
}
}  // namespace bif_shape_detail

// Whether argv[0 .. argc-1] (an unset Value: omitted) fits the shape S, with
// what fitted in *out. The shape is a constant, so that its tests fold into
// the fast form that reads it.
template <const BifShape& S>
[[gnu::always_inline]] inline bool bif_fits_shape(Interpreter& interp, const Value* argv, int argc, BifShaped* out) {
    static_assert(S.min >= 0 && S.min <= S.max && S.max <= kBifFastArgs);
    if (argc < S.min || argc > S.max) return false;
    return bif_shape_detail::fits_from<S, 0>(interp, argv, argc, out);
}
