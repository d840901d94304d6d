// The string and word functions. Each handler takes the call's arguments,
// checks them with the converters of bifs/functable.h and returns a new
// string. The functions programs call in their inner loops are written once,
// as fast forms over the argument values (see bifs/functable.h) with their
// arguments stated as a shape (bifs/shapes.h); their handlers run the fast
// form. The piece and text forms serve calls whose value is only read.
#pragma once

#include "bifs/functable.h"

StrPtr bif_abbrev(Interpreter& interp, const ArgumentList& args);
StrPtr bif_bitand(Interpreter& interp, const ArgumentList& args);
StrPtr bif_bitor(Interpreter& interp, const ArgumentList& args);
StrPtr bif_bitxor(Interpreter& interp, const ArgumentList& args);
StrPtr bif_center(Interpreter& interp, const ArgumentList& args);  // CENTER and CENTRE
StrPtr bif_changestr(Interpreter& interp, const ArgumentList& args);
StrPtr bif_compare(Interpreter& interp, const ArgumentList& args);
StrPtr bif_copies(Interpreter& interp, const ArgumentList& args);
StrPtr bif_countstr(Interpreter& interp, const ArgumentList& args);
StrPtr bif_delstr(Interpreter& interp, const ArgumentList& args);
StrPtr bif_delword(Interpreter& interp, const ArgumentList& args);
StrPtr bif_find_word(Interpreter& interp, const ArgumentList& args);  // FIND
StrPtr bif_index(Interpreter& interp, const ArgumentList& args);
StrPtr bif_insert(Interpreter& interp, const ArgumentList& args);
StrPtr bif_justify(Interpreter& interp, const ArgumentList& args);
StrPtr bif_lastpos(Interpreter& interp, const ArgumentList& args);
StrPtr bif_left(Interpreter& interp, const ArgumentList& args);
StrPtr bif_length(Interpreter& interp, const ArgumentList& args);
StrPtr bif_lower(Interpreter& interp, const ArgumentList& args);
StrPtr bif_overlay(Interpreter& interp, const ArgumentList& args);
StrPtr bif_pos(Interpreter& interp, const ArgumentList& args);
StrPtr bif_reverse(Interpreter& interp, const ArgumentList& args);
StrPtr bif_right(Interpreter& interp, const ArgumentList& args);
StrPtr bif_space(Interpreter& interp, const ArgumentList& args);
StrPtr bif_strip(Interpreter& interp, const ArgumentList& args);
StrPtr bif_substr(Interpreter& interp, const ArgumentList& args);
StrPtr bif_subword(Interpreter& interp, const ArgumentList& args);
StrPtr bif_translate(Interpreter& interp, const ArgumentList& args);
StrPtr bif_verify(Interpreter& interp, const ArgumentList& args);
StrPtr bif_word(Interpreter& interp, const ArgumentList& args);
StrPtr bif_wordindex(Interpreter& interp, const ArgumentList& args);
StrPtr bif_wordlength(Interpreter& interp, const ArgumentList& args);
StrPtr bif_wordpos(Interpreter& interp, const ArgumentList& args);
StrPtr bif_words(Interpreter& interp, const ArgumentList& args);
StrPtr bif_xrange(Interpreter& interp, const ArgumentList& args);

// The fast forms (BifValueHandler).
bool bif_fast_left(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_length(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_pos(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_reverse(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_right(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_substr(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_subword(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_translate(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_word(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_wordindex(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_wordlength(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_words(Interpreter& interp, const Value* argv, int argc, Value& out);

// The piece forms (BifPieceHandler) and the text form (BifTextHandler).
bool bif_piece_left(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_substr(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_subword(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_piece_word(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
bool bif_text_length(Interpreter& interp, std::string_view text, Value& out);
