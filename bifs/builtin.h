// Built-in function handlers: the string and word functions, the glue of the
// number-formatting functions, and the language functions. Each takes the call's arguments, checks
// them with the converters of bifs/functable.h and returns a new string.
#pragma once

#include "bifs/functable.h"

// The handlers of this module, as (NAME, handler) pairs.
#define TOLMAR_BUILTIN_LIST(X)  \
    X(ABBREV, bif_abbrev)       \
    X(ABS, bif_abs)             \
    X(BITAND, bif_bitand)       \
    X(BITOR, bif_bitor)         \
    X(BITXOR, bif_bitxor)       \
    X(CENTER, bif_center)       \
    X(CHANGESTR, bif_changestr) \
    X(COMPARE, bif_compare)     \
    X(COPIES, bif_copies)       \
    X(COUNTSTR, bif_countstr)   \
    X(DELSTR, bif_delstr)       \
    X(DELWORD, bif_delword)     \
    X(FIND, bif_find_word)      \
    X(FORMAT, bif_format)       \
    X(INDEX, bif_index)         \
    X(INSERT, bif_insert)       \
    X(JUSTIFY, bif_justify)     \
    X(LASTPOS, bif_lastpos)     \
    X(LEFT, bif_left)           \
    X(LENGTH, bif_length)       \
    X(LOWER, bif_lower)         \
    X(OVERLAY, bif_overlay)     \
    X(POS, bif_pos)             \
    X(REVERSE, bif_reverse)     \
    X(RIGHT, bif_right)         \
    X(SIGN, bif_sign)           \
    X(SPACE, bif_space)         \
    X(STRIP, bif_strip)         \
    X(SUBSTR, bif_substr)       \
    X(SUBWORD, bif_subword)     \
    X(TRANSLATE, bif_translate) \
    X(TRUNC, bif_trunc)         \
    X(VERIFY, bif_verify)       \
    X(WORD, bif_word)           \
    X(WORDINDEX, bif_wordindex) \
    X(WORDLENGTH, bif_wordlength) \
    X(WORDPOS, bif_wordpos)     \
    X(WORDS, bif_words)         \
    X(XRANGE, bif_xrange)       \
    X(ADDRESS, bif_address)     \
    X(ARG, bif_arg)             \
    X(DATATYPE, bif_datatype)   \
    X(POOLID, bif_poolid)       \
    X(SYMBOL, bif_symbol)       \
    X(VALUE, bif_value)         \
    X(DIGITS, bif_digits)       \
    X(MAX, bif_max)             \
    X(MIN, bif_min)             \
    X(ERRORTEXT, bif_errortext) \
    X(FORM, bif_form)           \
    X(FUZZ, bif_fuzz)           \
    X(QUALIFY, bif_qualify)     \
    X(RANDOM, bif_random)       \
    X(SLEEP, bif_sleep)         \
    X(SOURCELINE, bif_sourceline) \
    X(STATE, bif_state)

#define TOLMAR_BUILTIN_DECLARE(name, fn) StrPtr fn(Interpreter& interp, const ArgumentList& args);
TOLMAR_BUILTIN_LIST(TOLMAR_BUILTIN_DECLARE)
#undef TOLMAR_BUILTIN_DECLARE

// The fast forms (see BifValueHandler) of the functions programs call most.
#define TOLMAR_BUILTIN_FAST_LIST(X)   \
    X(LEFT, bif_fast_left)             \
    X(LENGTH, bif_fast_length)         \
    X(POS, bif_fast_pos)               \
    X(REVERSE, bif_fast_reverse)       \
    X(RIGHT, bif_fast_right)           \
    X(SUBSTR, bif_fast_substr)         \
    X(SUBWORD, bif_fast_subword)       \
    X(TRANSLATE, bif_fast_translate)   \
    X(WORD, bif_fast_word)             \
    X(WORDINDEX, bif_fast_wordindex)   \
    X(WORDLENGTH, bif_fast_wordlength) \
    X(WORDS, bif_fast_words)

#define TOLMAR_BUILTIN_FAST_DECLARE(name, fn) bool fn(Interpreter& interp, const Value* argv, int argc, Value& out);
TOLMAR_BUILTIN_FAST_LIST(TOLMAR_BUILTIN_FAST_DECLARE)
#undef TOLMAR_BUILTIN_FAST_DECLARE

// Their piece forms and text forms (see BifPieceHandler, BifTextHandler).
bool bif_piece_left(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_substr(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_subword(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_word(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_text_length(Interpreter& interp, std::string_view text, Value& out);

// How SYMBOL classifies a name by its characters: not a symbol, a constant
// symbol (starting with a digit or "."; numbers such as 1E+3 included), or a
// symbol that can name a variable (the dotted special names included).
enum SymbolKind : std::uint8_t { kSymbolBad, kSymbolConstant, kSymbolVariable };
SymbolKind bif_symbol_kind(std::string_view name);

// Stand-in handler of the rows whose functions are not built yet: raises
// error 43.1 with the function's name.
StrPtr bif_unavailable(Interpreter& interp, const ArgumentList& args);
