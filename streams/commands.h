// The command language of STREAM's third argument: the command words, the
// operands of OPEN, QUERY, SEEK and POSITION, and their errors (93.1, 93.3,
// 40.922 to 40.924, 95.4 in safe mode). Parsing only: nothing here touches a
// stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Interpreter;

enum class StreamCommandKind : std::uint8_t {
    read, write, append, update, create, close, flush, status, fstat, reset,
    readable, writable, executable, open, query, seek,
};

enum class StreamQuery : std::uint8_t {
    none, datetime, exists, handle, size, streamtype, timestamp,
    read_char, read_line, write_char, write_line, sys,
};

struct StreamCommand {
    StreamCommandKind kind = StreamCommandKind::close;
    int open_kind = 0;                  // the open kind of READ ... CREATE and OPEN
    StreamQuery query = StreamQuery::none;
    // SEEK and POSITION
    int which = 0;                      // kSeekRead | kSeekWrite; 0 when neither was named
    bool lines = false;                 // the unit is LINE (else CHAR)
    int origin = 0;                     // kSeekAbsolute, kSeekRelative, kSeekFromEnd
    std::int64_t offset = 0;            // negative for "-n"
};

// Parses a command (blanks around it removed, any case). Raises the
// command's errors; in safe mode a command that opens for writing raises
// 95.4.
StreamCommand stream_parse_command(Interpreter& interp, std::string_view command);

// The number of a SEEK position ("=n", "+n", "-n", "<n" or "n"): false when
// it is not one or does not fit 63 bits.
bool stream_parse_position(std::string_view word, int* origin, std::int64_t* offset);
