// Moving the read and write positions of a persistent stream by characters
// or by lines: to an absolute place, relative to where they are, or counted
// back from the end of the file. A line ends at LF, CR LF or a lone CR, as
// for reading.
#pragma once

#include <cstdint>

#include "streams/records.h"

// Which positions a move applies to.
enum StreamSeekWhich : int { kSeekRead = 1, kSeekWrite = 2 };
// Where a move counts from.
enum StreamSeekOrigin : int { kSeekAbsolute = 0, kSeekRelative = 1, kSeekFromEnd = 2 };

// Character positioning. `function` and `argument` name the call in error
// messages: 40.42 for a transient stream, 40.921 for a position the stream
// is not open for. Returns the new position counted from 1 (of the read
// position when `which` includes it), or 0 after a failure (NOTREADY, the
// ERROR state and one of the descriptions "Repositioning before start of
// file", "Repositioning at or after EOF", "Repositioning after EOF").
std::int64_t stream_seek_chars(Interpreter& interp, const char* function, int argument, StreamRecord& rec,
                               int which, std::int64_t offset, int origin);

// Line positioning: the new line number, 0 after a failure, or -1 (the
// system error number 2 in *err when given) for a relative move from a line
// that is not known. A target beyond the last line ends at the end of the
// file; no failure.
std::int64_t stream_seek_lines(Interpreter& interp, const char* function, int argument, StreamRecord& rec,
                               int which, std::int64_t offset, int origin, int* err = nullptr);

// The number of line ends before `pos` plus 1: the line that holds `pos`.
// -1 after a failure (error number in *err).
std::int64_t stream_line_at(FileHandle& h, std::int64_t pos, int* err);
