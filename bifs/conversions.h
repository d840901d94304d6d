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

// The handlers of this module, as (NAME, handler) pairs.
#define TOLMAR_CONVERSIONS_LIST(X) \
    X(B2X, bif_b2x)                \
    X(C2D, bif_c2d)                \
    X(C2X, bif_c2x)                \
    X(D2C, bif_d2c)                \
    X(D2X, bif_d2x)                \
    X(X2B, bif_x2b)                \
    X(X2C, bif_x2c)                \
    X(X2D, bif_x2d)

#define TOLMAR_CONVERSIONS_DECLARE(name, fn) StrPtr fn(Interpreter& interp, const ArgumentList& args);
TOLMAR_CONVERSIONS_LIST(TOLMAR_CONVERSIONS_DECLARE)
#undef TOLMAR_CONVERSIONS_DECLARE

// Most decimal digits a conversion to or from a whole number handles (the
// largest NUMERIC DIGITS); beyond it the functions raise error 5.0.
constexpr std::int64_t kConvMaxDigits = 10000000;

// The unsigned value of the bytes, most significant first, as decimal digits
// without leading zeros ("0" for no bytes or only zero bytes).
std::string conv_bytes_to_decimal(const unsigned char* bytes, std::size_t n);
// The magnitude of the decimal digits (no sign, no point) as bytes, most
// significant first, without leading zero bytes ("" for zero).
std::string conv_decimal_to_bytes(std::string_view digits);
