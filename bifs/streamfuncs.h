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
// The stream-style forms of OPEN, CLOSE and EOF: the table's rows run them
// through bifs/arexx, which takes the ARexx forms under AREXX_SEMANTICS.
StrPtr bif_stream_open(Interpreter& interp, const ArgumentList& args);
StrPtr bif_stream_close(Interpreter& interp, const ArgumentList& args);
StrPtr bif_stream_eof(Interpreter& interp, const ArgumentList& args);
StrPtr bif_exists(Interpreter& interp, const ArgumentList& args);

// Fast forms for the loops of programs that read and write files line by
// line: the stream used last, open and in order, with the bytes in its
// buffer. They decline (false) whenever anything else is to be done.
class Value;
bool bif_fast_linein(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_lineout(Interpreter& interp, const Value* argv, int argc, Value& out);
bool bif_fast_lines(Interpreter& interp, const Value* argv, int argc, Value& out);
