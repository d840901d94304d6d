// The language functions: what the running program can ask about itself
// (ARG, VALUE, SYMBOL, ADDRESS, POOLID, SOURCELINE), its conditions and
// tracing (CONDITION, TRACE, TRACEBACK), DATATYPE and ERRORTEXT.
#pragma once

#include <cstdint>
#include <string_view>

#include "bifs/functable.h"

StrPtr bif_address(Interpreter& interp, const ArgumentList& args);
StrPtr bif_arg(Interpreter& interp, const ArgumentList& args);
// ARG() and ARG(n) of an internal routine, from its argument values.
bool bif_fast_arg(Interpreter& interp, const Value* argv, int argc, Value& out);
StrPtr bif_condition(Interpreter& interp, const ArgumentList& args);
StrPtr bif_datatype(Interpreter& interp, const ArgumentList& args);
StrPtr bif_errortext(Interpreter& interp, const ArgumentList& args);
StrPtr bif_poolid(Interpreter& interp, const ArgumentList& args);
StrPtr bif_sourceline(Interpreter& interp, const ArgumentList& args);
StrPtr bif_symbol(Interpreter& interp, const ArgumentList& args);
StrPtr bif_trace(Interpreter& interp, const ArgumentList& args);
StrPtr bif_traceback(Interpreter& interp, const ArgumentList& args);
StrPtr bif_value(Interpreter& interp, const ArgumentList& args);

// How SYMBOL classifies a name by its characters: not a symbol, a constant
// symbol (starting with a digit or "."; numbers such as 1E+3 included), or a
// symbol that can name a variable (the dotted special names included).
enum SymbolKind : std::uint8_t { kSymbolBad, kSymbolConstant, kSymbolVariable };
SymbolKind bif_symbol_kind(std::string_view name);
