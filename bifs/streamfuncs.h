// The stream functions: LINEIN, LINEOUT, CHARIN, CHAROUT, LINES, CHARS and
// STREAM with its commands and queries, and the extension functions OPEN,
// CLOSE, EOF and EXISTS. Thin layers over streams/records and
// streams/positioning.
#pragma once

#include "bifs/functable.h"

StrPtr bif_charin(Interpreter& interp, const ArgumentList& args);
StrPtr bif_charout(Interpreter& interp, const ArgumentList& args);
StrPtr bif_chars(Interpreter& interp, const ArgumentList& args);
StrPtr bif_linein(Interpreter& interp, const ArgumentList& args);
StrPtr bif_lineout(Interpreter& interp, const ArgumentList& args);
StrPtr bif_lines(Interpreter& interp, const ArgumentList& args);
StrPtr bif_stream(Interpreter& interp, const ArgumentList& args);
StrPtr bif_open(Interpreter& interp, const ArgumentList& args);
StrPtr bif_close(Interpreter& interp, const ArgumentList& args);
StrPtr bif_eof(Interpreter& interp, const ArgumentList& args);
StrPtr bif_exists(Interpreter& interp, const ArgumentList& args);

// Fast forms for the loops of programs that read and write files line by
// line: the stream used last, open and in order, with the bytes in its
// buffer. They decline (false) whenever anything else is to be done.
class Value;
bool bif_fast_linein(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_lineout(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_lines(Interpreter& interp, const Value* argv, int argc, Value& out);

// Under the option AREXX_SEMANTICS the names OPEN, CLOSE and EOF run the
// ARexx file functions instead of the stream-style forms above. The ARexx
// module installs its handlers here at start-up (a null handler leaves the
// stream-style form in place for that name).
struct StreamArexxForms {
    BifHandler open = nullptr;
    BifHandler close = nullptr;
    BifHandler eof = nullptr;
};
void streamfuncs_set_arexx_forms(const StreamArexxForms& forms);
