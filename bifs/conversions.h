// The conversion functions between character strings, hexadecimal strings,
// binary strings and decimal whole numbers: B2X, X2B, C2X, X2C, C2D, X2D,
// D2C and D2X. Whole numbers of any length are converted through machine
// words (base 10^9 on the decimal side, 32-bit words on the binary side), so
// a conversion costs a few operations per pair of words, not per bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bifs/functable.h"

StrPtr bif_b2x(Interpreter& interp, const ArgumentList& args);
StrPtr bif_c2d(Interpreter& interp, const ArgumentList& args);
StrPtr bif_c2x(Interpreter& interp, const ArgumentList& args);
StrPtr bif_d2c(Interpreter& interp, const ArgumentList& args);
StrPtr bif_d2x(Interpreter& interp, const ArgumentList& args);
StrPtr bif_x2b(Interpreter& interp, const ArgumentList& args);
StrPtr bif_x2c(Interpreter& interp, const ArgumentList& args);
StrPtr bif_x2d(Interpreter& interp, const ArgumentList& args);

// Most decimal digits a conversion to or from a whole number handles (the
// largest NUMERIC DIGITS); beyond it the functions raise error 5.0.
constexpr std::int64_t kConvMaxDigits = 10000000;

// The unsigned value of the bytes, most significant first, as decimal digits
// without leading zeros ("0" for no bytes or only zero bytes).
std::string conv_bytes_to_decimal(Interpreter& interp, const unsigned char* bytes, std::size_t n);
// The magnitude of the decimal digits (no sign, no point) as bytes, most
// significant first, without leading zero bytes ("" for zero).
std::string conv_decimal_to_bytes(Interpreter& interp, std::string_view digits);
// Both deliver a signal noted while they run (HALT), so that a long
// conversion can be interrupted.
