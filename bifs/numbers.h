// The number functions: ABS, SIGN, TRUNC, FORMAT, MAX, MIN (their
// arithmetic is the decimal module's) and DIGITS, FORM, FUZZ.
#pragma once

#include "bifs/functable.h"

StrPtr bif_abs(Interpreter& interp, const ArgumentList& args);
StrPtr bif_digits(Interpreter& interp, const ArgumentList& args);
StrPtr bif_form(Interpreter& interp, const ArgumentList& args);
StrPtr bif_format(Interpreter& interp, const ArgumentList& args);
StrPtr bif_fuzz(Interpreter& interp, const ArgumentList& args);
StrPtr bif_max(Interpreter& interp, const ArgumentList& args);
StrPtr bif_min(Interpreter& interp, const ArgumentList& args);
StrPtr bif_sign(Interpreter& interp, const ArgumentList& args);
StrPtr bif_trunc(Interpreter& interp, const ArgumentList& args);
