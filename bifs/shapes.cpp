// Argument shapes: the handler's check (raising) and the text side of the
// fast forms' whole-number test.
#include "bifs/shapes.h"

#include "core/error.h"

// Holds an argument list to its shape, raising the error of the first misfit, and gives handlers
// the route into functions written as fast forms. bif_run_fast_form lets bif_check_shape raise for
// whatever the shape refuses, so a fast form that still declines stands for a value that is too
// long. bif_value_whole_text is the whole-number test for values held in cells.
BifShaped bif_check_shape(Interpreter& interp, const ArgumentList& args, const BifShape& shape) {
    bif_check_count(interp, args, shape.min, shape.max);
    BifShaped out;
    for (int i = 1; i <= args.count(); ++i) {
        if (!args.has(i)) continue;
        out.given |= 1u << (i - 1);
        switch (shape.arg[i - 1]) {
        case BifArg::text: break;
        case BifArg::positive: out.number[i - 1] = bif_positive(interp, args, i); break;
        case BifArg::nonnegative: out.number[i - 1] = bif_nonnegative(interp, args, i); break;
        case BifArg::pad: out.pad = bif_char(interp, args, i); break;
        }
    }
    return out;
}

StrPtr bif_run_fast_form(Interpreter& interp, const ArgumentList& args, const BifShape& shape,
                         BifValueHandler fast) {
    bif_check_shape(interp, args, shape);
    Value argv[kBifFastArgs];
    const int argc = args.count();  // (at most shape.max, checked)
    // An omitted argument leaves its Value unset, which the fast form can tell from an empty
    // string.
    for (int i = 1; i <= argc; ++i)
        if (args.has(i)) argv[i - 1] = val_make(interp, args.view(i));
    Value out;
    if (!fast(interp, argv, argc, out)) raise_error(interp, 5, 0);
    return val_to_str(interp, out);
}

bool bif_value_whole_text(Interpreter& interp, const Value& v, std::int32_t* out) {
    ValueCell* c = v.cell();
    if (!c) return false;
    std::int64_t i;
    if (c->numstate == kNumUnknown) val_small_int_slow(v, 18, &i);  // classifies the cell once
    if (c->numstate != kNumInt) return bif_parse_whole(interp, val_cell_text(*c), out) == kWholeOk;
    i = c->ival;
    // The range is symmetric: 2147483647 passes and -2147483648 does not.
    if (i < -2147483647 || i > 2147483647) return false;
    *out = static_cast<std::int32_t>(i);
    return true;
}
