// The stream functions over the stream records.
#include "bifs/streamfuncs.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "config/options.h"
#include "engine/clauses.h"
#include "engine/value.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "streams/commands.h"
#include "streams/positioning.h"
#include "streams/records.h"

namespace {

// Carries out the stream built-ins by turning their arguments into calls on stream records. A
// handler checks its arguments, finds or opens the record of the named stream, moves its position
// when asked, and then transfers or counts. STREAM hands its commands to stream_command, whose
// queries and FSTAT end in stream_info. The fast forms at the end work straight on the file buffer
// of the record used last. They finish every test before they change anything, since a false
// return makes the handler do the whole job, and afterwards they must leave positions, line counts
// and flags in step with the buffer.
bool has(const StreamRecord& r, std::uint32_t f) { return (r.flags & f) != 0; }

// The stream named by argument 1, or the default stream.
std::string_view stream_name(const ArgumentList& args, const char* dflt) {
    // An explicitly empty name counts as no name, so CHARIN('') reads <stdin>. STREAM and EXISTS
    // take argument 1 as it stands instead.
    std::string_view n = args.view(1);
    return n.empty() ? std::string_view(dflt) : n;
}

StrPtr empty(Interpreter& interp) { return str_make(interp, std::string_view()); }
StrPtr text(Interpreter& interp, std::string_view t) { return str_make(interp, t); }


// The file kinds of the status mode: the stream type code and the kind name.
struct FileKind {
    int type;          // 0 UNKNOWN, 1 PERSISTENT, 2 TRANSIENT
    const char* name;  // begins with a blank
};
// Type 0 makes stream_info treat a directory, FIFO or socket that is not open as transient. A mode
// that matches no test, such as a block device, gets type 0 and an empty name, so FSTAT text then
// ends with the size.
FileKind file_kind(mode_t mode) {
    if (S_ISDIR(mode)) return {0, " Directory"};
    if (S_ISCHR(mode)) return {1, " CharacterSpecial"};
    if (S_ISREG(mode)) return {1, " RegularFile"};
    if (S_ISFIFO(mode)) return {0, " FIFO"};
    if (S_ISSOCK(mode)) return {0, " Socket"};
    return {0, ""};
}

const char* const kTypeNames[3] = {"UNKNOWN", "PERSISTENT", "TRANSIENT"};

std::string format_time(std::time_t t, const char* format) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

// The end of the file for CHAROUT() and LINEOUT() without data.
void write_position_to_end(StreamRecord& rec) {
    // Only a persistent stream with a handle has an end to look up. If its size cannot be had, the
    // position falls back to 0, yet the stream is still marked as writing at the end.
    if (rec.file && has(rec, kStreamPersistent)) {
        std::int64_t end = file_size(*rec.file);
        rec.write_pos = end < 0 ? 0 : end;
        rec.flags |= kStreamWriteAtEnd;
    } else {
        rec.write_pos = 0;
    }
    rec.write_line = 0;
}

// A query of STREAM's QUERY command or of FSTAT.
StrPtr stream_info(Interpreter& interp, std::string_view name, StreamRecord* rec, StreamQuery what, bool fstat_text) {
    // Output still held in buffers has to reach the files first, or the size and times read below
    // would lag behind what the program has written.
    stream_flush_others(interp, nullptr);
    struct stat st;
    int type;
    bool open = rec && rec->file;
    if (open) {
        if (::fstat(rec->file->fd, &st) != 0) return empty(interp);
        type = has(*rec, kStreamPersistent) ? 1 : 2;
    } else {
        // c_str() ends at the first NUL, so without this test a name of 'a', NUL, 'b' would be
        // looked up as the file 'a'.
        if (name.find('\0') != std::string_view::npos) return empty(interp);
        std::string n(name);
        if (::stat(n.c_str(), &st) != 0) {
            // A name too long for the system is an argument error; other failures, such as a file
            // that does not exist, just give an empty answer.
            if (errno == ENAMETOOLONG) raise_error(interp, 40, 27, {"STREAM", name});
            return empty(interp);
        }
        type = file_kind(st.st_mode).type;
    }
    // Types 0 and 2 both count as transient here. A directory that is not open therefore gives an
    // empty answer to the exists, size and time queries, while streamtype still answers UNKNOWN.
    bool transient = type != 1;
    char buf[160];
    if (fstat_text) {
        // The mode is cut to its nine permission bits and printed in octal, so a file with mode
        // 0100644 shows 644. The owner fields are the fixed words USER and GROUP.
        std::snprintf(buf, sizeof buf, "%ld %ld %03o %d %s %s %ld", static_cast<long>(st.st_dev),
                      static_cast<long>(st.st_ino), static_cast<unsigned>(st.st_mode & 0777),
                      static_cast<int>(st.st_nlink), "USER", "GROUP", static_cast<long>(st.st_size));
        return text(interp, std::string(buf) + file_kind(st.st_mode).name);
    }
    switch (what) {
    case StreamQuery::datetime:
        return transient ? empty(interp) : text(interp, format_time(st.st_mtime, "%m-%d-%y %H:%M:%S"));
    case StreamQuery::timestamp:
        return transient ? empty(interp) : text(interp, format_time(st.st_mtime, "%Y-%m-%d %H:%M:%S"));
    case StreamQuery::exists: return transient ? empty(interp) : text(interp, stream_full_name(name));
    case StreamQuery::handle: return open ? bif_int_string(interp, rec->file->fd) : empty(interp);
    case StreamQuery::size: return transient ? empty(interp) : bif_int_string(interp, static_cast<std::int64_t>(st.st_size));
    case StreamQuery::streamtype: return text(interp, kTypeNames[type]);
    default: break;
    }
    // The remaining queries read positions from the record, so they need an open handle; the ones
    // above can be answered from the file's status alone.
    if (!open) return empty(interp);
    switch (what) {
    case StreamQuery::read_char:
    // Positions are kept from 0 and reported from 1: at the start of a file read_pos is 0 and the
    // answer is 1.
    case StreamQuery::sys: return bif_int_string(interp, rec->read_pos + 1);
    case StreamQuery::read_line: return bif_int_string(interp, rec->read_line);
    case StreamQuery::write_char: return bif_int_string(interp, rec->write_pos + 1);
    case StreamQuery::write_line: {
        // An unknown line (0) is worked out by counting up to write_pos. A transient stream has
        // nothing to count, so its 0 is reported as it is.
        if (rec->write_line == 0 && has(*rec, kStreamPersistent)) {
            int err = 0;
            std::int64_t line = stream_line_at(*rec->file, rec->write_pos < 0 ? 0 : rec->write_pos, &err);
            if (line < 0) return empty(interp);
            rec->write_line = line;  // kept: the next query need not count again
        }
        return bif_int_string(interp, rec->write_line);
    }
    default: return empty(interp);
    }
}

std::string status_text(const StreamRecord& rec) {
    bool r = has(rec, kStreamReadable), w = has(rec, kStreamWritable);
    const char* mode = r && w ? "READ/WRITE" : r ? "READ" : w ? "WRITE" : "NONE";
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s READ: char=%lld line=%lld WRITE: char=%lld line=%lld %s", mode,
                  static_cast<long long>(rec.read_pos + 1), static_cast<long long>(rec.read_line),
                  static_cast<long long>(rec.write_pos + 1), static_cast<long long>(rec.write_line),
                  has(rec, kStreamPersistent) ? "PERSISTENT" : "TRANSIENT");
    return buf;
}

StrPtr open_result(Interpreter& interp, const StreamRecord& rec) {
    // A record exists even when the open failed; the missing handle is what tells failure, and
    // error_number then says why.
    if (rec.file) return text(interp, "READY:");
    return text(interp, "ERROR:" + std::to_string(rec.error_number));
}

StrPtr stream_command(Interpreter& interp, std::string_view name, StreamRecord* rec, std::string_view command) {
    StreamCommand c = stream_parse_command(interp, command);
    switch (c.kind) {
    case StreamCommandKind::read:
    case StreamCommandKind::write:
    case StreamCommandKind::append:
    case StreamCommandKind::update:
    case StreamCommandKind::create:
        // An earlier record of this name is closed first so that the new mode takes effect. Treat
        // `rec` as stale after this call; the open gives its own pointer.
        stream_close(interp, name);
        stream_open(interp, name, c.open_kind);
        return empty(interp);
    case StreamCommandKind::open: {
        stream_close(interp, name);
        StreamRecord* r = stream_open(interp, name, c.open_kind);
        return open_result(interp, *r);
    }
    case StreamCommandKind::close:
        // ERROR is given only when closing a known stream fails. A successful close and a name
        // that was never open both answer UNKNOWN.
        if (rec && stream_close(interp, name) != 0) return text(interp, "ERROR");
        return text(interp, "UNKNOWN");
    case StreamCommandKind::flush:
        if (!rec) return text(interp, "UNKNOWN");
        if (!rec->file) return text(interp, "ERROR");
        return text(interp, stream_flush(interp, *rec) ? "ERROR" : "READY");
    case StreamCommandKind::status: return rec ? text(interp, status_text(*rec)) : empty(interp);
    case StreamCommandKind::fstat: return stream_info(interp, name, rec, StreamQuery::none, true);
    case StreamCommandKind::reset:
        if (!rec) return empty(interp);
        stream_clear_error(interp, name);
        rec->flags &= ~(kStreamInError | kStreamQuietErrors);
        // The answer depends on whether the record has a handle after the clearing, not on whether
        // there was an error to clear.
        return text(interp, rec->file ? "READY" : "UNKNOWN");
    case StreamCommandKind::readable:
    case StreamCommandKind::writable:
    case StreamCommandKind::executable: {
        if (name.find('\0') != std::string_view::npos) return bif_bool_string(interp, false);
        // Whatever is neither readable nor writable is executable here, as the three case labels
        // let nothing else in. access() asks the system about the file itself, so the stream need
        // not be open.
        int mode = c.kind == StreamCommandKind::readable ? R_OK : c.kind == StreamCommandKind::writable ? W_OK : X_OK;
        std::string n(name);
        return bif_bool_string(interp, ::access(n.c_str(), mode) == 0);
    }
    case StreamCommandKind::query: return stream_info(interp, name, rec, c.query, false);
    case StreamCommandKind::seek: {
        int which = c.which;
        // A seek that names no side moves every side the record allows: both for a READ/WRITE
        // stream, the read side alone for one open for reading.
        if (!which && rec) which = (has(*rec, kStreamReadable) ? kSeekRead : 0) | (has(*rec, kStreamWritable) ? kSeekWrite : 0);
        // A write seek on a stream that is not yet open opens it for writing, otherwise for
        // reading; with no record and no side named, `which` stays 0 and that means reading.
        StreamRecord* r = stream_access(interp, name, which, (which & kSeekWrite) ? OPEN_WRITE : OPEN_READ);
        int err = 0;
        std::int64_t result = c.lines ? stream_seek_lines(interp, "STREAM", 3, *r, which, c.offset, c.origin, &err)
                                      : stream_seek_chars(interp, "STREAM", 3, *r, which, c.offset, c.origin);
        if (result < 0) return text(interp, "ERROR:" + std::to_string(err));
        return bif_int_string(interp, result);
    }
    }
    return empty(interp);
}

// The record for CHARS and LINES: an unknown stream is opened for this call
// only (`temporary` tells).
StreamRecord* count_record(Interpreter& interp, std::string_view name, bool* temporary) {
    // The lookup has to come before stream_access, which may create the record. Callers close a
    // temporary one after counting, so that asking for a count does not leave a stream open behind
    // it.
    StreamRecord* rec = stream_find(interp, name);
    *temporary = rec == nullptr;
    return rec ? rec : stream_access(interp, name, 1, OPEN_READ);
}

}  // namespace

StrPtr bif_charin(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 3);
    StreamRecord* rec = stream_access(interp, stream_name(args, "<stdin>"), 1, OPEN_READ);
    std::int32_t start = args.has(2) ? bif_positive(interp, args, 2) : 0;
    std::int32_t length = bif_nonnegative_or(interp, args, 3, 1);
    // The position is moved before the length is looked at, so CHARIN(name, 10, 0) returns nothing
    // but leaves the next read at character 10.
    if (start > 0) stream_seek_chars(interp, "CHARIN", 2, *rec, kSeekRead, start, kSeekAbsolute);
    if (length == 0) return empty(interp);
    return stream_read_chars(interp, *rec, length, false);
}

StrPtr bif_charout(Interpreter& interp, const ArgumentList& args) {
    const SafeRefusal refusal{1, "CHAROUT", 0};
    // The write check comes before any look at the arguments, so a refused call raises the refusal
    // even when its arguments are wrong too.
    stream_check_write(interp, refusal);
    bif_check_count(interp, args, 0, 3);
    std::int32_t start = args.has(3) ? bif_positive(interp, args, 3) : 0;
    std::string_view name = stream_name(args, "<stdout>");
    StreamRecord* rec = stream_access(interp, name, 2, OPEN_WRITE, refusal);
    if (start > 0) stream_seek_chars(interp, "CHAROUT", 3, *rec, kSeekWrite, start, kSeekAbsolute);
    if (args.has(2)) {
        std::string_view s = args.view(2);
        // The result is the number of characters not written: 5 given and 5 written makes 0, 5
        // given and 2 written makes 3.
        return bif_int_string(interp, static_cast<std::int64_t>(s.size()) - stream_write_chars(interp, *rec, s, false));
    }
    // A start without data only sets the position. With neither, the write position goes to the
    // end, which must be looked up while the record still has its handle.
    if (start > 0) return bif_int_string(interp, 0);
    write_position_to_end(*rec);
    return bif_int_string(interp, stream_swap_out(interp, *rec) != 0 ? 1 : 0);
}

StrPtr bif_chars(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 2);
    // The option is checked for its letter only; C and N give the same count.
    if (args.has(2)) bif_option(interp, args, 2, "CN");
    std::string_view name = stream_name(args, "<stdin>");
    bool temporary = false;
    StreamRecord* rec = count_record(interp, name, &temporary);
    std::int64_t n = stream_chars_left(interp, *rec);
    if (temporary) stream_close(interp, name);
    return bif_int_string(interp, n);
}

StrPtr bif_linein(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 3);
    std::int32_t line = args.has(2) ? bif_positive(interp, args, 2) : 0;
    std::int32_t count = bif_nonnegative_or(interp, args, 3, 1);
    // LINEIN reads at most one line, so a count of 2 or more is an error, while 0 only positions
    // the stream.
    if (count > 1) raise_error(interp, 40, 39, {args.name, args.view(3)});
    StreamRecord* rec = stream_access(interp, stream_name(args, "<stdin>"), 1, OPEN_READ);
    if (line > 0) stream_seek_lines(interp, "LINEIN", 2, *rec, kSeekRead, line, kSeekAbsolute);
    if (count == 0) return empty(interp);
    return stream_read_line(interp, *rec);
}

StrPtr bif_lineout(Interpreter& interp, const ArgumentList& args) {
    const SafeRefusal refusal{1, "LINEOUT", 0};
    stream_check_write(interp, refusal);
    bif_check_count(interp, args, 0, 3);
    std::string_view name = stream_name(args, "<stdout>");
    StreamRecord* rec = stream_access(interp, name, 2, OPEN_WRITE, refusal);
    std::int32_t line = args.has(3) ? bif_positive(interp, args, 3) : 0;
    if (line > 0) stream_seek_lines(interp, "LINEOUT", 3, *rec, kSeekWrite, line, kSeekAbsolute);
    if (args.has(2)) return bif_int_string(interp, stream_write_line(interp, *rec, args.view(2)));
    if (line > 0) return bif_int_string(interp, 0);
    write_position_to_end(*rec);
    int failed;
    // Without data or line number the stream is finished with: swapped out under strict ANSI,
    // merely flushed if it is a standard stream, since that has to stay usable, and closed
    // otherwise. `rec` must not be used after the close.
    if (opt_is_set(args.options, OPT_STRICT_ANSI)) failed = stream_swap_out(interp, *rec);
    else if (has(*rec, kStreamStd)) failed = stream_flush(interp, *rec);
    else failed = stream_close(interp, name);
    // output kept back until now that could not be written is reported here
    return bif_int_string(interp, failed ? 1 : 0);
}

StrPtr bif_lines(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 2);
    char option = bif_option_or(interp, args, 2, "CN", "", 'N');
    std::string_view name = stream_name(args, "<stdin>");
    bool temporary = false;
    StreamRecord* rec = count_record(interp, name, &temporary);
    // Counting may be skipped only when the fast-lines option is set and C was not asked for; N is
    // the default option.
    bool exact = option == 'C' || !opt_is_set(args.options, OPT_FAST_LINES_BIF_DEFAULT);
    std::int64_t n = stream_lines_left(interp, *rec, exact);
    if (temporary) stream_close(interp, name);
    return bif_int_string(interp, n);
}

StrPtr bif_stream(Interpreter& interp, const ArgumentList& args) {
    // Raised ahead of the count check so that a missing name gives 40.5 rather than the count's
    // error.
    if (!args.has(1)) raise_error(interp, 40, 5, {args.name, 1});
    bif_check_count(interp, args, 1, 3);
    std::string_view name = args.view(1);
    StreamRecord* rec = stream_find(interp, name);
    char option = bif_option_or(interp, args, 2, "CDS", "", 'S');
    // The third argument belongs to C alone: C without it is 40.3, and S or D with it is 40.4 with
    // a maximum of 2. The stream is only looked up before this, not opened.
    if (option == 'C' && !args.has(3)) raise_error(interp, 40, 3, {args.name, 3});
    if (option != 'C' && args.has(3)) raise_error(interp, 40, 4, {args.name, 2});
    if (option == 'S') return text(interp, rec ? stream_state_word(*rec) : "UNKNOWN");
    if (option == 'D') return rec ? text(interp, stream_description(*rec)) : empty(interp);
    return stream_command(interp, name, rec, args.view(3));
}

StrPtr bif_stream_open(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    char mode = bif_option_or(interp, args, 2, "RW", "", 'R');
    const SafeRefusal refusal{2, "OPEN", 2};
    // Opening for reading skips the check; only W goes through it before the file is touched.
    if (mode == 'W') stream_check_write(interp, refusal);
    StreamRecord* rec = stream_open(interp, args.view(1), mode == 'W' ? OPEN_WRITE : OPEN_READ, refusal);
    return bif_bool_string(interp, rec->file != nullptr);
}

StrPtr bif_stream_close(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    std::string_view name = args.view(1);
    // Looked up before the close, because the record may be gone afterwards. The result tells
    // whether the stream was known, not whether closing it went well.
    bool known = stream_find(interp, name) != nullptr;
    stream_close(interp, name);
    return bif_bool_string(interp, known);
}

StrPtr bif_stream_eof(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return empty(interp);
}

StrPtr bif_exists(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    std::string_view name = args.view(1);
    // As in stream_info, a NUL would cut the name short and test another file.
    if (name.find('\0') != std::string_view::npos) return bif_bool_string(interp, false);
    std::string n(name);
    struct stat st;
    return bif_bool_string(interp, ::stat(n.c_str(), &st) == 0);
}

// ---- Fast forms ----

namespace {

// The stream used last when it is the one named and its handle is open.
StreamRecord* fast_record(Interpreter& interp, const Value& name) {
    if (!name.has_value()) return nullptr;
    StreamRecord* r = stream_table(interp).mru;
    // `has` is true if either bit is set, so a stream in error or swapped out is left to the
    // handler along with one that has no handle.
    if (!r || !r->file || has(*r, kStreamInError | kStreamSwappedOut)) return nullptr;
    IntText it;
    // The name must match the record's byte for byte; an empty name does not become the default
    // stream here.
    if (val_text(name, it) != r->name.view()) return nullptr;
    return r;
}

// Nothing but this record's own output waits in a buffer.
bool no_other_output(Interpreter& interp, const StreamRecord& r) {
    // dirty_count covers all records, so it must be exactly 1 when this one is dirty and 0 when it
    // is not. Otherwise another stream's output is waiting, and the read is left to the handler.
    return stream_table(interp).dirty_count == (r.dirty ? 1 : 0);
}

}  // namespace

// Takes a line out of the read buffer without a system call. It needs a persistent, readable
// stream not at its end, and a buffer whose place agrees with read_pos, where a negative read_pos
// counts as 0.
bool bif_fast_linein(Interpreter& interp, const Value* argv, int argc, Value& out) {
    if (argc != 1) return false;
    StreamRecord* r = fast_record(interp, argv[0]);
    if (!r || (r->flags & (kStreamPersistent | kStreamReadable | kStreamReadAtEnd)) != (kStreamPersistent | kStreamReadable) ||
        r->pending_cr || !no_other_output(interp, *r))
        return false;
    FileHandle& h = *r->file;
    if (h.rbeg == h.rend || file_tell(h) != (r->read_pos < 0 ? 0 : r->read_pos)) return false;
    const char* p = h.rbuf + h.rbeg;
    const char* end = h.rbuf + h.rend;
    auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* lim = nl ? nl : end;
    // The search for a carriage return stops at the line feed, so the earlier of the two ends the
    // line. With "ab\r\ncd" in the buffer, len is 2 and used is 4, and the next read starts at
    // "cd".
    auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lim - p)));
    std::size_t len, used;
    if (cr) {
        // When the return is the last byte held, whether a line feed follows cannot be seen yet.
        if (cr + 1 >= end) return false;
        len = static_cast<std::size_t>(cr - p);
        used = len + 1 + (cr[1] == '\n' ? 1 : 0);
    } else if (nl) {
        len = static_cast<std::size_t>(nl - p);
        used = len + 1;
    } else {
        return false;
    }
    if (h.rbeg + used >= h.rend) return false;  // the end of the block: the reader looks ahead
    out = val_from_text(interp, std::string_view(p, len));
    h.rbeg += used;
    r->read_pos = (r->read_pos < 0 ? 0 : r->read_pos) + static_cast<std::int64_t>(used);
    // Both counts move only when they are known, that is above 0. Once lines_left comes down to 0,
    // bif_fast_lines leaves the next exact count to the handler.
    if (r->read_line > 0) ++r->read_line;
    if (r->lines_left > 0) --r->lines_left;
    return true;
}

// Appends a line to the write buffer. Under `restricted` it declines, so that the handler raises
// the refusal. Append mode and the standard streams are excluded by asking that their flags be
// clear.
bool bif_fast_lineout(Interpreter& interp, const Value* argv, int argc, Value& out) {
    if (argc != 2 || !argv[1].has_value() || interp.restricted) return false;
    StreamRecord* r = fast_record(interp, argv[0]);
    constexpr std::uint32_t kWant = kStreamPersistent | kStreamWritable | kStreamWriteAtEnd;
    if (!r || (r->flags & (kWant | kStreamAppendMode | kStreamStd)) != kWant) return false;
    FileHandle& h = *r->file;
    // The buffer must not hold read bytes, and the handle's place must equal write_pos; otherwise
    // the bytes would land somewhere else in the file.
    if (!h.regular || h.rend != 0 || file_tell(h) != r->write_pos) return false;
    IntText it;
    std::string_view s = val_text(argv[1], it);
    // The line and its line feed must fit together: with wlen at kFileBlock - 5, a line of 4 bytes
    // fits and one of 5 does not.
    if (h.wlen + s.size() + 1 > kFileBlock || !h.wbuf) return false;
    std::memcpy(h.wbuf + h.wlen, s.data(), s.size());
    h.wbuf[h.wlen + s.size()] = '\n';
    h.wlen += s.size() + 1;
    r->write_pos += static_cast<std::int64_t>(s.size() + 1);
    if (r->write_line > 0) ++r->write_line;
    // The file has grown, so a kept line count is out of date and the end-of-file marks no longer
    // hold; a reader of the same stream must be able to see the new line.
    r->lines_left = 0;
    r->flags &= ~(kStreamReadAtEnd | kStreamEofReported);
    // Without this mark the record would be missing from dirty_count, and no_other_output would
    // let reads pass while this line is still waiting.
    stream_mark_dirty(interp, *r);
    out = Value::of_int(0);
    return true;
}

// Answers LINES(name) with no option. The options come from the current frame, so without a frame
// it declines.
bool bif_fast_lines(Interpreter& interp, const Value* argv, int argc, Value& out) {
    if (argc != 1 || !interp.frame) return false;
    StreamRecord* r = fast_record(interp, argv[0]);
    if (!r || (r->flags & (kStreamPersistent | kStreamReadable)) != (kStreamPersistent | kStreamReadable)) return false;
    if (!opt_is_set(interp.frame->options, OPT_FAST_LINES_BIF_DEFAULT)) {
        // In exact mode only a count already kept can be given; 0 or less means unknown or used
        // up, and the handler has to count.
        if (r->lines_left <= 0) return false;
        out = Value::of_int(r->lines_left);
        return true;
    }
    FileHandle& h = *r->file;
    // In fast mode, bytes waiting at the read position are enough to answer 1. An empty buffer
    // proves nothing about the file, so the handler decides.
    if (file_buffered(h) == 0 || file_tell(h) != (r->read_pos < 0 ? 0 : r->read_pos)) return false;
    out = Value::of_int(1);
    return true;
}
