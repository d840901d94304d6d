// Stream records: one StreamRecord per stream name a program has used, kept
// in the interpreter's StreamTable with the six standard records; implicit
// and explicit opens, independent read and write positions in characters
// and lines, the READY / NOTREADY / ERROR states with their descriptions,
// line and character transfers, the counts of what is left, the NOTREADY
// condition, the standard input reader, the redirection interface of host
// commands, and flushing everything however the program ends.
//
// Positions are 64-bit offsets counted from 0 (-1: unset, read as 0). A line
// read ends at LF, CR LF or a lone CR; a line written ends with LF. Output
// to regular files stays buffered until something could see it (a read or
// query of any stream, a close, a command, the end of the program); output
// to the standard streams, terminals, pipes and devices is written at once.
//
// Interface for other modules:
//   - SAY:                stream_say
//   - trace lines:        stream_write_standard
//   - PARSE LINEIN, PULL: read_default_line (NOTREADY as LINEIN() gives it)
//   - interactive trace:  stream_read_console_line (no NOTREADY; gives up on
//                         a signal so that HALT is delivered)
//   - host commands:      stream_swap_out_all before a command; redirect_open,
//                         redirect_transfer, redirect_finish, redirect_reset,
//                         redirect_name for a command's redirections
//   - ARexx file functions (OPEN/CLOSE/EOF/READCH/READLN/WRITECH/WRITELN/SEEK):
//                         stream_open (with kStreamOpenQuiet for a fallback
//                         attempt), stream_find, stream_close,
//                         stream_read_line, stream_read_chars,
//                         stream_write_line, stream_write_chars,
//                         stream_seek_chars (streams/positioning.h), and
//                         stream_at_eof. Every open for writing is refused in
//                         safe mode by the same check (stream_check_write),
//                         with the SafeRefusal the caller passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/interp_state.h"
#include "core/strings.h"
#include "streams/handles.h"

// Flags of a StreamRecord.
enum StreamFlag : std::uint32_t {
    kStreamPersistent = 0x001,   // a file that can be positioned; else transient
    kStreamReadable = 0x004,     // open for reading
    kStreamWritable = 0x008,     // open for writing
    kStreamInError = 0x020,      // ERROR state: every operation fails until cleared
    kStreamStd = 0x040,          // one of the six standard records
    kStreamQuietErrors = 0x080,  // NOTREADY raised under CALL ON: failures are quiet until it is delivered
    kStreamWriteAtEnd = 0x100,   // nothing lies behind the write position
    kStreamReadAtEnd = 0x200,    // a read reached the end of the file
    kStreamSwappedOut = 0x400,   // the handle was released; reopened at handle_pos on next use
    kStreamEofReported = 0x800,  // NOTREADY raised for a read at the end: state NOTREADY
    kStreamAppendMode = 0x1000,  // every write goes to the end (transient append)
};

// Open kinds of stream_open.
enum StreamOpenKind : int {
    OPEN_READ = 1,
    OPEN_WRITE = 2,             // read and write (write only when reading is not allowed), at the end
    OPEN_UPDATE = 3,            // read and write, positions unset
    OPEN_APPEND_TRANSIENT = 4,  // append, not positionable
    OPEN_CREATE = 5,            // empty the file, read and write
    OPEN_APPEND = 6,            // write at the end, positionable
    OPEN_REPLACE = 7,           // as OPEN_CREATE
};

struct StreamRecord {
    FileHandle* file = nullptr;     // the open handle, or null (never opened, swapped out, failed)
    std::int64_t read_pos = -1;     // offset of the next character read; -1 unset
    std::int64_t write_pos = -1;    // offset of the next character written; -1 unset
    std::int64_t handle_pos = -1;   // where the handle was when it was swapped out
    std::uint32_t flags = 0;
    int error_number = 0;           // system error number of the last failure
    std::int64_t read_line = 0;     // line of the read position (1 = first); 0 unset, -1 after character reads
    std::int64_t write_line = 0;    // line of the write position; 0 unset
    std::int64_t lines_left = 0;    // cached exact count of lines left; 0 unset
    StreamRecord* hash_prev = nullptr;
    StreamRecord* hash_next = nullptr;
    StreamRecord* newer = nullptr;
    StreamRecord* older = nullptr;
    StrPtr name;                    // as the program first wrote it
    StrPtr description;             // text of the last failure, or none
    std::uint32_t hash = 0;
    bool dirty = false;             // output waits in the handle's buffer
    int quiet_failure = 0;          // first failure of a quiet transfer (redirection), 0 none
    bool pending_cr = false;        // a transient line ended at a CR: a LF next is part of it
};

constexpr int kStreamBuckets = 131;

struct StreamTable {
    StreamRecord* mru = nullptr;            // most recently used first
    StreamRecord* std_records[6] = {};      // "<stdin>" "<stdout>" "<stderr>" "stdin" "stdout" "stderr"
    StreamRecord* buckets[kStreamBuckets] = {};
    std::string line;                       // shared by line reads that cross a block; never shrinks
    FileHandle std_files[3];                // the process's standard input, output, error
    int dirty_count = 0;                    // records with buffered output
};

// The stream state of the interpreter (the table).
struct StreamsState {
    StreamTable table;
};

enum StdStreamIndex : int { kStdIn = 0, kStdOut = 1, kStdErr = 2 };

// What an open for writing refused in safe mode raises: error 95.subnumber,
// with the function's name for 95.1 and the name and argument for 95.2.
struct SafeRefusal {
    int subnumber = 4;
    const char* function = nullptr;
    int argument = 0;
};
inline constexpr SafeRefusal kRefuseStreamCommand{4, nullptr, 0};

// The one safe-mode check of every open for writing: in safe mode raises the
// refusal; otherwise nothing.
void stream_check_write(Interpreter& interp, const SafeRefusal& refusal);

// Flags of stream_open beyond the kind.
enum StreamOpenOption : int { kStreamOpenQuiet = 1 };

// ---- Table and records ----
StreamTable& stream_table(Interpreter& interp);
// The record of that name or null; becomes the most recent and is reopened
// when it was swapped out. The standard names match in any case; file names
// byte for byte.
StreamRecord* stream_find(Interpreter& interp, std::string_view name);
// The record of the standard stream (kStdIn: "<stdin>" ...).
StreamRecord* stream_standard(Interpreter& interp, int which);
// Replaces any record of the name by a new one opened with `kind`. Always
// returns a record; its file is null when the open failed (NOTREADY raised
// unless kStreamOpenQuiet). A name holding a NUL byte raises 40.27.
StreamRecord* stream_open(Interpreter& interp, std::string_view name, int kind,
                          const SafeRefusal& refusal = kRefuseStreamCommand, int options = 0);
// The record for a transfer (access 1 read, 2 write): opened with `kind`
// when unknown, widened when it lacks the access.
StreamRecord* stream_access(Interpreter& interp, std::string_view name, int access, int kind,
                            const SafeRefusal& refusal = kRefuseStreamCommand);
// Closes and forgets the stream (not a standard record). Returns 0, or the
// error number of writing its buffered output (the record then stays, in
// the ERROR state, NOTREADY raised).
int stream_close(Interpreter& interp, std::string_view name);
// Releases the handle, keeping the record: 0, or -1 after a failure.
int stream_swap_out(Interpreter& interp, StreamRecord& rec);
// Swaps out every record and writes what waits for the standard streams:
// before a host command starts.
void stream_swap_out_all(Interpreter& interp);
// Writes all buffered output (commands, program end); failures are
// recorded in the records' states, nothing is raised.
void stream_flush_all(Interpreter& interp);
// Writes all buffered output of the process's interpreter, if one runs: the
// last step of the process however the program ended.
void stream_flush_at_exit();
// Forgets every non-standard stream, closing its file.
void stream_purge(Interpreter& interp);
// Records a failure and raises NOTREADY (see the states above). `text` may
// be null.
void stream_notready(Interpreter& interp, StreamRecord& rec, int err, const char* text, bool fatal);
// NOTREADY delivered: clears the stream's indicators.
void stream_clear_error(Interpreter& interp, std::string_view name);
// Writes the record's buffered output; 0 or the error number (recorded as a
// fatal NOTREADY).
int stream_flush(Interpreter& interp, StreamRecord& rec);

// ---- Transfers ----
// The next line without its terminator; the view lasts until the next
// stream operation.
std::string_view stream_read_line_view(Interpreter& interp, StreamRecord& rec);
StrPtr stream_read_line(Interpreter& interp, StreamRecord& rec);
StrPtr stream_read_chars(Interpreter& interp, StreamRecord& rec, std::int64_t n, bool quiet);
std::int64_t stream_write_chars(Interpreter& interp, StreamRecord& rec, std::string_view s, bool quiet);
// 0 written, 1 failed.
int stream_write_line(Interpreter& interp, StreamRecord& rec, std::string_view s);
std::int64_t stream_chars_left(Interpreter& interp, StreamRecord& rec);
std::int64_t stream_lines_left(Interpreter& interp, StreamRecord& rec, bool exact);
// True when a read has reached the end of the stream.
bool stream_at_eof(const StreamRecord& rec);
// The STREAM state word: "ERROR", "NOTREADY" or "READY".
const char* stream_state_word(const StreamRecord& rec);
// The description: the stored text, else the system's message for the
// error number, else "".
std::string stream_description(const StreamRecord& rec);

// ---- The standard streams ----
// SAY: the text and a line end to standard output.
void stream_say(Interpreter& interp, std::string_view text);
// A trace or message line (a line end added) to standard output or error.
void stream_write_standard(Interpreter& interp, int which, std::string_view text);
// PULL with an empty queue, PARSE LINEIN: a line of "<stdin>".
StrPtr read_default_line(Interpreter& interp);
std::string_view read_default_line_view(Interpreter& interp);
// The interactive trace's input: a line of standard input through the same
// buffer, no NOTREADY; false at the end of input or when a signal arrived
// (then `line` holds what was typed so far).
bool stream_read_console_line(Interpreter& interp, std::string_view* line);

// ---- Redirection of host commands ----
// mode 'r' command input, 'R' output replacing the file, 'A' appended.
StreamRecord* redirect_open(Interpreter& interp, const CountedString* name, char mode, bool error);
// A null string reads up to 4096 characters (an empty string at the end);
// a string is written whole. Quiet: the first failure is kept for
// redirect_finish.
StrPtr redirect_transfer(Interpreter& interp, StreamRecord* rec, const CountedString* data);
// After the command: a failure kept by a quiet transfer becomes the
// stream's ERROR state and NOTREADY.
void redirect_finish(Interpreter& interp, StreamRecord* rec);
void redirect_reset(Interpreter& interp, StreamRecord* rec);
StrPtr redirect_name(Interpreter& interp, const CountedString* name, int which);

// The full path of a name (relative names against the current directory,
// symbolic links followed when the file exists); the name itself when it
// cannot be resolved.
std::string stream_full_name(std::string_view name);

// The system's message text for an error number.
std::string stream_error_text(int err);

// Internal to the stream modules: writes buffered output of every record
// but `except` (before a read or query that could see it).
void stream_flush_others(Interpreter& interp, const StreamRecord* except);
// Internal: the record's handle opened again for reading and writing.
void stream_widen(Interpreter& interp, StreamRecord& rec, const SafeRefusal& refusal);
// Internal: a record kept across a release of handles (a command, "Too
// many open files") gets its handle back; every transfer and move calls it.
void stream_ensure_open(Interpreter& interp, StreamRecord& rec);
// Internal: marks the record's handle as holding output to be written.
void stream_mark_dirty(Interpreter& interp, StreamRecord& rec);
