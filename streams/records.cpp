// Stream records and their transfers.
#include "streams/records.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bifs/functable.h"
#include "config/options.h"
#include "core/error.h"
#include "engine/clauses.h"
#include "engine/conditions.h"

// Keeps a table of named streams and moves lines and characters between them and buffered file
// handles. A name leads through stream_find or stream_open to a record, which a transfer reopens
// if its handle was given up, positions, uses and then updates. The table holds the standard
// streams apart from the named files, which are linked by hash and by recency of use. It also
// counts the records with unwritten output, so that a read can first flush the others. Failures
// are stored in the record and then raised as NOTREADY where that is trapped.
template <>
void Owned<StreamsState>::operator()(StreamsState* p) const { delete p; }

namespace {

// Entries k and k + 3 name the same stream, so k % 3 is its descriptor: "stdout" is entry 4 and 4
// % 3 is 1.
constexpr const char* kStdNames[6] = {"<stdin>", "<stdout>", "<stderr>", "stdin", "stdout", "stderr"};

// The interpreter whose output the process's last step writes.
Interpreter* g_owner = nullptr;

// Makes the table on first use, so callers need no earlier stream_init.
StreamTable& table(Interpreter& interp) {
    if (!interp.streams) stream_init(interp);
    return interp.streams->table;
}

bool has(const StreamRecord& r, std::uint32_t f) { return (r.flags & f) != 0; }

// Index of a standard name (any case), or -1.
int std_index(std::string_view name) {
    // The shortest standard name has 5 characters ("stdin") and the longest 8 ("<stdout>"), so
    // other lengths need no comparison.
    if (name.size() < 5 || name.size() > 8) return -1;
    for (int k = 0; k < 6; ++k) {
        std::size_t n = std::strlen(kStdNames[k]);
        if (n == name.size() && mem_cmp_ci(name.data(), kStdNames[k], n) == 0) return k;
    }
    return -1;
}

std::uint32_t bucket_of(std::uint32_t hash) { return hash % kStreamBuckets; }

// Takes the record out of both doubly linked lists, the hash chain and the recency list. The hash
// must be the one it was linked with, or the wrong bucket head is checked. The pointers end up
// null, so link_front can take the record again.
void unlink_record(StreamTable& t, StreamRecord& r) {
    if (r.hash_prev) r.hash_prev->hash_next = r.hash_next;
    else if (t.buckets[bucket_of(r.hash)] == &r) t.buckets[bucket_of(r.hash)] = r.hash_next;
    if (r.hash_next) r.hash_next->hash_prev = r.hash_prev;
    if (r.newer) r.newer->older = r.older;
    else if (t.mru == &r) t.mru = r.older;
    if (r.older) r.older->newer = r.newer;
    r.hash_prev = r.hash_next = r.newer = r.older = nullptr;
}

// The record must not be in the lists already: its four links are overwritten, which would leave
// its old neighbours pointing at it.
void link_front(StreamTable& t, StreamRecord& r) {
    StreamRecord*& head = t.buckets[bucket_of(r.hash)];
    r.hash_prev = nullptr;
    r.hash_next = head;
    if (head) head->hash_prev = &r;
    head = &r;
    r.newer = nullptr;
    r.older = t.mru;
    if (t.mru) t.mru->newer = &r;
    t.mru = &r;
}

// Only drops the mark and writes nothing. dirty_count must equal the number of marked records, so
// this has to run before a record is deleted or loses its handle.
void clean(StreamTable& t, StreamRecord& r) {
    if (r.dirty) {
        r.dirty = false;
        --t.dirty_count;
    }
}

// The record of a file name in the table (no reopen, no reordering).
StreamRecord* lookup(StreamTable& t, std::string_view name, std::uint32_t hash) {
    // The hash is compared first because it is cheap, but the name decides, since different names
    // can share a hash. Unlike the standard names, file names must match in case.
    if (t.mru && t.mru->hash == hash && t.mru->name.view() == name) return t.mru;
    for (StreamRecord* r = t.buckets[bucket_of(hash)]; r; r = r->hash_next)
        if (r->hash == hash && r->name.view() == name) return r;
    return nullptr;
}

std::uint32_t name_hash(std::string_view name) {
    return hash_bytes(name.data(), static_cast<std::int64_t>(name.size()));
}

std::int64_t pos_or_zero(std::int64_t p) { return p < 0 ? 0 : p; }

// Records a failure without raising anything.
void record_failure(Interpreter& interp, StreamRecord& rec, int err, const char* text, bool fatal) {
    // A new fatal failure ends the quiet state, so it can be raised even if an earlier one was
    // silenced.
    if (fatal) {
        rec.flags &= ~kStreamQuietErrors;
        rec.flags |= kStreamInError;
    }
    // With no number and no text the old details stay. A stream that failed with error 2 and is
    // used again with err 0 still reports error 2. A number without text drops the old
    // description, and stream_description then uses the system's text.
    if (err != 0 || text) {
        rec.error_number = err;
        rec.description.reset();
        if (text) rec.description = str_make(interp, text);
    }
}

// Raises NOTREADY for the record when the current level traps it.
void raise_notready(Interpreter& interp, StreamRecord& rec, int err) {
    if (!interp.frame) return;
    // Nothing is raised unless the current level traps NOTREADY; the failure is still in the
    // record for later queries. The condition code is the error number plus 100, so error 2 gives
    // 102 and an end of file, with err 0, gives 100.
    const ConditionTrap& trap = trap_table(interp, *interp.frame)[COND_NOTREADY];
    if (!trap.on) return;
    // Set before raising: while the record stays in error, stream_notready then returns at once,
    // until stream_clear_error or a new fatal failure takes the flag off.
    if (!trap.by_signal) rec.flags |= kStreamQuietErrors;
    std::string name(rec.name.view());
    raise_condition(interp, COND_NOTREADY, err + 100, 0, -1, name);
}

// The open(2) flags of an open kind, and the fallback for OPEN_WRITE.
int kind_flags(int kind) {
    // OPEN_UPDATE lacks O_CREAT, so a missing file is an error. Only OPEN_CREATE and OPEN_REPLACE
    // empty the file. OPEN_APPEND has no O_APPEND: stream_open sets its write position to the end
    // instead. An unknown kind gives -1, which stream_open turns into an error.
    switch (kind) {
    case OPEN_READ: return O_RDONLY;
    case OPEN_WRITE: return O_RDWR | O_CREAT;
    case OPEN_UPDATE: return O_RDWR;
    case OPEN_APPEND_TRANSIENT: return O_WRONLY | O_CREAT | O_APPEND;
    case OPEN_CREATE:
    case OPEN_REPLACE: return O_RDWR | O_CREAT | O_TRUNC;
    case OPEN_APPEND: return O_WRONLY | O_CREAT;
    default: return -1;
    }
}

// Releases the handle of the least recently used open file but `keep`:
// false when there is none.
bool release_one(Interpreter& interp, const StreamRecord* keep) {
    // The walk goes from newest to oldest without stopping, so the last match is the one used
    // longest ago. Standard streams are not candidates, as their descriptors are never given up.
    StreamRecord* candidate = nullptr;
    for (StreamRecord* r = table(interp).mru; r; r = r->older)
        if (r != keep && r->file && !has(*r, kStreamStd | kStreamSwappedOut)) candidate = r;
    if (!candidate) return false;
    stream_swap_out(interp, *candidate);
    return true;
}

// Opens the record's file with the flags; on "Too many open files" the
// least recently used handles are released one by one.
int open_with_release(Interpreter& interp, StreamRecord& rec, int flags, FileHandle& h) {
    std::string path(rec.name.view());
    // Each pass that fails for lack of descriptors takes the handle from one other record, so the
    // loop ends: either the open gets through or fails otherwise, or no candidate is left and
    // error 48 is raised.
    for (;;) {
        int e = file_open(path.c_str(), flags, h);
        if (e != EMFILE && e != ENFILE) return e;
        if (!release_one(interp, &rec)) raise_error(interp, 48, 0);
    }
}

// Before a read or a query: output of other records that may be the same
// file is written, and the handle is at the record's read position.
bool prepare_read(Interpreter& interp, StreamRecord& rec, bool quiet) {
    StreamTable& t = table(interp);
    // The record's own unwritten bytes do not count here, as the handle writes them itself before
    // it reads or seeks. If this record is dirty and the count is 1, nothing is flushed; at 2, one
    // other record is.
    if (t.dirty_count > (rec.dirty ? 1 : 0)) stream_flush_others(interp, &rec);
    FileHandle& h = *rec.file;
    // A persistent stream has separate read and write positions but one handle, so a write in
    // between leaves the handle elsewhere. When the offset already fits, the seek is skipped.
    if (has(rec, kStreamPersistent)) {
        std::int64_t rp = pos_or_zero(rec.read_pos);
        if (file_tell(h) != rp) {
            int e = file_seek(h, rp);
            if (e) {
                if (!quiet) stream_notready(interp, rec, e, nullptr, true);
                return false;
            }
        }
    }
    return true;
}

// A failed read call: true to try again (a signal was delivered), false
// to give up (failure recorded unless quiet).
bool read_failed(Interpreter& interp, StreamRecord& rec, int err, bool quiet) {
    // An interrupted read lost nothing, so it is repeated, after the noted signal, if there is
    // one, has been delivered.
    if (err == EINTR) {
        if (g_noted_signal) deliver_signal(interp);
        return true;
    }
    if (!quiet) stream_notready(interp, rec, err, nullptr, true);
    return false;
}

// Where the line a read found ends.
struct LineScan {
    // Points into the handle's read buffer or the table's line buffer, so it holds only until the
    // next fill of that handle or the next scan_line on any stream.
    std::string_view text;  // the line without its terminator
    bool terminated = false;
    bool eof = false;       // the end of the file was reached
    bool failed = false;    // a read failed (or a signal ended a console read)
};

// In normal mode a failed read goes through read_failed and can raise NOTREADY. In console mode it
// only sets `failed`, and a noted signal ends the read instead of being delivered here.
enum class ReadMode { normal, console };

// Reads one line from the handle: a view into the read buffer when the line
// lies in it, else the table's line buffer.
LineScan scan_line(Interpreter& interp, StreamRecord& rec, ReadMode mode) {
    StreamTable& t = table(interp);
    FileHandle& h = *rec.file;
    bool persistent = has(rec, kStreamPersistent);
    bool spanning = false;
    LineScan out;
    // The buffer is shared by all streams, so this ends the life of a view that an earlier call
    // returned from it.
    t.line.clear();
    for (;;) {
        if (h.rbeg == h.rend) {
            int err = 0;
            long n = file_fill(h, &err);
            if (n < 0) {
                if (mode == ReadMode::console) {
                    if (err == EINTR && !g_noted_signal) continue;
                    out.failed = true;
                    break;
                }
                if (read_failed(interp, rec, err, false)) continue;
                out.failed = true;
                break;
            }
            if (n == 0) {
                out.eof = true;
                break;
            }
        }
        char* p = h.rbuf + h.rbeg;
        char* end = h.rbuf + h.rend;
        // The previous line ended in a CR that was the last byte available. With "ab\r" followed
        // later by "\ncd\n", the first call gave "ab"; this one drops the LF and gives "cd" rather
        // than an empty line. It loops again because the LF may have been the only byte buffered.
        if (rec.pending_cr) {
            rec.pending_cr = false;
            if (*p == '\n') {
                ++h.rbeg;
                continue;
            }
        }
        auto* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        // The CR is looked for only in front of the LF, so `term` is the earlier of the two: in
        // "a\rb\n" the line ends at the CR, at index 1.
        char* lim = nl ? nl : end;
        auto* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(lim - p)));
        char* term = cr ? cr : nl;
        // No line end in what is buffered: the bytes must be saved before the next fill reuses the
        // buffer. From here on the line is put together in t.line.
        if (!term) {
            t.line.append(p, static_cast<std::size_t>(end - p));
            h.rbeg = h.rend;
            spanning = true;
            continue;
        }
        std::size_t len = static_cast<std::size_t>(term - p);
        out.terminated = true;
        // A line that lies whole in the buffer is returned without a copy. Only rbeg moves, so its
        // bytes stay in place until the next fill.
        if (*term == '\n') {
            if (spanning) t.line.append(p, len);
            else out.text = std::string_view(p, len);
            h.rbeg += len + 1;
            break;
        }
        // a carriage return: a line feed right after it belongs to it
        if (term + 1 < end) {
            if (spanning) t.line.append(p, len);
            else out.text = std::string_view(p, len);
            // For "ab\r\ncd" len is 2, and 2 + 1 + 1 moves rbeg to the 'c'. For "ab\rcd" it moves
            // by 3.
            h.rbeg += len + 1 + (term[1] == '\n' ? 1 : 0);
            break;
        }
        // The CR is the last byte buffered, so whether a LF follows is not known yet. The text is
        // copied even if it started in this buffer, because the fill below overwrites it.
        t.line.append(p, len);
        spanning = true;
        h.rbeg = h.rend;
        if (!persistent) {
            rec.pending_cr = true;  // a terminal must not be waited on for the next byte
            break;
        }
        int err = 0;
        // When the file ends right after the CR, the fill returns 0 and the line still counts as
        // terminated, with `eof` false. stream_read_line_view learns of the end from the handle's
        // at_eof.
        long n = file_fill(h, &err);
        if (n > 0 && h.rbuf[h.rbeg] == '\n') ++h.rbeg;
        break;
    }
    // Set only after the last append, since an append can move the string's storage.
    if (spanning || out.eof || out.failed) out.text = t.line;
    return out;
}

}  // namespace

// ---- Table and records ----

void stream_init(Interpreter& interp) {
    if (interp.streams) return;
    interp.streams.reset(new StreamsState());
    StreamTable& t = interp.streams->table;
    for (int k = 0; k < 3; ++k) file_adopt(k, t.std_files[k]);
    // The two records of a descriptor share one handle in the table but have their own flags and
    // positions. They are never linked into the hash chains or the recency list, so code that
    // walks those lists does not meet them. Their handles belong to the table and must not be
    // deleted.
    for (int k = 0; k < 6; ++k) {
        auto* r = new StreamRecord();
        r->name = str_from_c(interp, kStdNames[k]);
        r->flags = kStreamStd | (k % 3 == 0 ? kStreamReadable : kStreamWritable);
        r->file = &t.std_files[k % 3];
        t.std_records[k] = r;
    }
    // The interpreter set up last is the one stream_flush_at_exit writes for.
    g_owner = &interp;
    cond_set_notready_hook(&stream_clear_error);
}

StreamTable& stream_table(Interpreter& interp) { return table(interp); }

// `which` is a direct index, 0 to 5, in the order of kStdNames.
StreamRecord* stream_standard(Interpreter& interp, int which) { return table(interp).std_records[which]; }

// Returns only when the interpreter is not restricted. Otherwise one of three messages is raised,
// and the sequence relies on raise_error not returning.
void stream_check_write(Interpreter& interp, const SafeRefusal& refusal) {
    if (!interp.restricted) return;
    if (refusal.subnumber == 1) raise_error(interp, 95, 1, {refusal.function ? refusal.function : ""});
    if (refusal.subnumber == 2) raise_error(interp, 95, 2, {refusal.function ? refusal.function : "", refusal.argument});
    raise_error(interp, 95, 4);
}

namespace {

// Gets a handle back for a record that stream_swap_out closed. The flag goes first, so a failure
// is not followed by another attempt on each use: the record is then in error and has no file.
void reopen(Interpreter& interp, StreamRecord& rec) {
    rec.flags &= ~kStreamSwappedOut;
    int flags;
    bool r = has(rec, kStreamReadable), w = has(rec, kStreamWritable);
    // Neither O_CREAT nor O_TRUNC is given: the contents must survive, and a file removed in the
    // meantime has to show up as an error and not as a new empty file.
    if (r && w) flags = O_RDWR;
    else if (r) flags = O_RDONLY;
    else if (w) flags = O_WRONLY | (has(rec, kStreamAppendMode) ? O_APPEND : 0);
    else raise_error(interp, 49, 1, {"streams", __LINE__, "reopen"});
    std::unique_ptr<FileHandle> h(new FileHandle());
    int e = open_with_release(interp, rec, flags, *h);
    // The file may have changed while it was closed, so the cached line count no longer holds.
    rec.lines_left = 0;
    // A new handle starts at 0, and -1 marks one that could not be positioned, so only offsets
    // above 0 need the seek.
    if (e == 0 && h->seekable && rec.handle_pos > 0) e = file_seek(*h, rec.handle_pos);
    if (e) {
        file_close(*h);
        h.reset();
        stream_notready(interp, rec, e, nullptr, true);
        return;
    }
    rec.file = h.release();
}

void ensure_open(Interpreter& interp, StreamRecord& rec) {
    if (has(rec, kStreamSwappedOut)) reopen(interp, rec);
}

}  // namespace

void stream_ensure_open(Interpreter& interp, StreamRecord& rec) { ensure_open(interp, rec); }

StreamRecord* stream_find(Interpreter& interp, std::string_view name) {
    StreamTable& t = table(interp);
    // The handle must be there for this shortcut: a swapped-out record has none and has to take
    // the long way, which reopens it.
    if (StreamRecord* m = t.mru; m && m->file && m->name.view() == name) return m;  // the stream used last
    int k = std_index(name);
    if (k >= 0) return t.std_records[k];
    std::uint32_t hash = name_hash(name);
    StreamRecord* r = lookup(t, name, hash);
    if (!r) return nullptr;
    // The record found moves to the front of both lists. That order is what release_one relies on
    // to pick the handle to give up.
    if (t.mru != r || t.buckets[bucket_of(hash)] != r) {
        unlink_record(t, *r);
        link_front(t, *r);
    }
    if (has(*r, kStreamSwappedOut)) reopen(interp, *r);
    return r;
}

StreamRecord* stream_open(Interpreter& interp, std::string_view name, int kind, const SafeRefusal& refusal,
                          int options) {
    StreamTable& t = table(interp);
    // The name is passed to the system as a C string, which would end at the NUL and open a
    // different file.
    if (name.find('\0') != std::string_view::npos) raise_error(interp, 40, 27, {bif_name_in_progress(interp), name});
    int k = std_index(name);
    if (k >= 0) {
        StreamRecord* r = t.std_records[k];
        stream_notready(interp, *r, 0, "Can't open a default stream", true);
        return r;
    }
    int flags = kind_flags(kind);
    if (flags < 0) raise_error(interp, 49, 1, {"streams", __LINE__, "open kind"});
    // Checked before the old record is closed or the file is touched, so a refusal changes
    // nothing.
    if (kind != OPEN_READ) stream_check_write(interp, refusal);
    std::uint32_t hash = name_hash(name);
    // Closing the earlier record first writes its buffered output before the file is opened again
    // and perhaps emptied.
    if (lookup(t, name, hash)) stream_close(interp, name);
    auto* rec = new StreamRecord();
    rec->name = str_make(interp, name);
    rec->hash = hash;
    // Linked before the open is tried, so a failed open leaves a record in the table that still
    // answers questions about the error.
    link_front(t, *rec);
    std::unique_ptr<FileHandle> owned(new FileHandle());
    int e = open_with_release(interp, *rec, flags, *owned);
    // A file that may be written but not read refuses O_RDWR with EACCES, for example with mode
    // 0200. It then opens for writing only, and can_read below keeps the stream from being marked
    // readable. The three errors left out would not be cured by asking for less access.
    if (e && kind == OPEN_WRITE && e != ENOENT && e != EISDIR && e != ENAMETOOLONG)
        e = open_with_release(interp, *rec, O_WRONLY | O_CREAT, *owned);  // never truncates
    if (e) {
        owned.reset();
        if (e == ENAMETOOLONG) raise_error(interp, 40, 27, {bif_name_in_progress(interp), name});
        if (options & kStreamOpenQuiet) record_failure(interp, *rec, e, nullptr, true);
        else stream_notready(interp, *rec, e, nullptr, true);
        return rec;
    }
    FileHandle* h = owned.release();
    rec->file = h;
    bool seekable = h->seekable;
    bool can_read = h->access != O_WRONLY;
    std::uint32_t f = seekable ? std::uint32_t{kStreamPersistent} : 0u;
    auto at_end = [&] {
        // Gives 0 when the handle cannot be positioned or its size cannot be told, so the write
        // position is never negative.
        std::int64_t end = seekable ? file_size(*h) : 0;
        if (seekable && end > 0) file_seek(*h, end);
        return end < 0 ? 0 : end;
    };
    switch (kind) {
    case OPEN_READ:
        rec->flags = f | kStreamReadable;
        rec->read_pos = 0;
        rec->read_line = 1;
        break;
    case OPEN_WRITE:
        // Reading starts at the first line and writing after the last byte, so the two positions
        // are independent from the start.
        rec->flags = f | kStreamWritable | (can_read ? std::uint32_t{kStreamReadable} : 0u);
        rec->write_pos = at_end();
        rec->read_pos = 0;
        rec->read_line = 1;
        break;
    case OPEN_UPDATE:
        rec->flags = f | kStreamReadable | kStreamWritable;
        break;
    case OPEN_APPEND_TRANSIENT:
        // Not marked persistent even when the file can be positioned: prepare_write then never
        // seeks, and O_APPEND puts each write at the end.
        rec->flags = kStreamWritable | kStreamWriteAtEnd | kStreamAppendMode;
        break;
    case OPEN_CREATE:
    case OPEN_REPLACE:
        // The file is empty now, so both positions are at its end, and a first line read reports
        // the end of the file at once.
        rec->flags = f | kStreamReadable | kStreamWritable | kStreamWriteAtEnd | kStreamReadAtEnd;
        rec->read_pos = rec->write_pos = 0;
        rec->read_line = rec->write_line = 1;
        break;
    case OPEN_APPEND:
        rec->flags = f | kStreamWritable | kStreamWriteAtEnd;
        rec->write_pos = at_end();
        rec->read_pos = 0;
        rec->read_line = 1;
        break;
    default: break;
    }
    return rec;
}

// Reopens the stream's file for both reading and writing, keeping the positions it has. The old
// handle is closed first, which writes its buffer. If the close or the new open fails, the record
// remains in error without a file.
void stream_widen(Interpreter& interp, StreamRecord& rec, const SafeRefusal& refusal) {
    if (has(rec, kStreamStd)) {
        stream_notready(interp, rec, 0, "Invalid operation on default stream", true);
        return;
    }
    stream_check_write(interp, refusal);
    StreamTable& t = table(interp);
    if (rec.file) {
        int e = file_close(*rec.file);
        delete rec.file;
        rec.file = nullptr;
        clean(t, rec);
        if (e) {
            stream_notready(interp, rec, e, nullptr, true);
            return;
        }
    }
    std::unique_ptr<FileHandle> owned(new FileHandle());
    int e = open_with_release(interp, rec, O_RDWR, *owned);
    if (e) {
        owned.reset();
        stream_notready(interp, rec, e, nullptr, true);
        return;
    }
    FileHandle* h = owned.release();
    rec.file = h;
    // Assigned, not added to: the error, end-of-file, append and quiet flags of the old handle all
    // go.
    rec.flags = (h->seekable ? std::uint32_t{kStreamPersistent} : 0u) | kStreamReadable | kStreamWritable;
    // A negative position is one that was never set. Reading then starts at the beginning and,
    // further down, writing at the end of the file.
    if (rec.read_pos < 0) {
        rec.read_line = 1;
        rec.read_pos = 0;
    }
    rec.lines_left = 0;
    if (rec.write_pos < 0) {
        rec.write_line = 0;
        std::int64_t end = h->seekable ? file_size(*h) : 0;
        rec.write_pos = end < 0 ? 0 : end;
    }
    rec.error_number = 0;
    rec.description.reset();
}

StreamRecord* stream_access(Interpreter& interp, std::string_view name, int access, int kind,
                            const SafeRefusal& refusal) {
    StreamRecord* r = stream_find(interp, name);
    if (!r) return stream_open(interp, name, kind, refusal);
    // Bit 1 of `access` asks for reading and bit 2 for writing: a stream opened with OPEN_READ and
    // accessed with 2 is widened. One in error is returned as it is, so that reopening does not
    // wipe out the error.
    if (!has(*r, kStreamInError) && ((access & 1 && !has(*r, kStreamReadable)) || (access & 2 && !has(*r, kStreamWritable))))
        stream_widen(interp, *r, refusal);
    return r;
}

int stream_close(Interpreter& interp, std::string_view name) {
    StreamTable& t = table(interp);
    if (std_index(name) >= 0) return 0;
    StreamRecord* r = lookup(t, name, name_hash(name));
    if (!r) return 0;
    int e = 0;
    if (r->file) {
        e = file_close(*r->file);
        delete r->file;
        r->file = nullptr;
    }
    clean(t, *r);
    // The record survives a failed close, in error and without a file, so that the failure can
    // still be asked about. Only a clean close removes and deletes it, and pointers to it are then
    // invalid.
    if (e) {
        stream_notready(interp, *r, e, nullptr, true);
        return e;
    }
    unlink_record(t, *r);
    delete r;
    return 0;
}

// Gives up the descriptor but keeps the record, which ensure_open or stream_find later reopens. A
// standard stream keeps its descriptor and is only flushed.
int stream_swap_out(Interpreter& interp, StreamRecord& rec) {
    if (!rec.file || has(rec, kStreamSwappedOut)) return 0;
    StreamTable& t = table(interp);
    if (has(rec, kStreamStd)) {
        if (!has(rec, kStreamWritable)) return 0;
        int e = file_flush(*rec.file);
        if (e) {
            stream_notready(interp, rec, e, nullptr, true);
            return -1;
        }
        return 0;
    }
    // Taken before the close and with buffered bytes counted, so the reopened handle continues at
    // the same place.
    rec.handle_pos = rec.file->seekable ? file_tell(*rec.file) : -1;
    int e = file_close(*rec.file);
    delete rec.file;
    rec.file = nullptr;
    clean(t, rec);
    rec.flags |= kStreamSwappedOut;
    if (e) {
        // The record must not be reopened as if nothing had happened, since buffered output may be
        // lost. It stays in error instead.
        rec.flags &= ~kStreamSwappedOut;
        stream_notready(interp, rec, e, nullptr, true);
        return -1;
    }
    return 0;
}

void stream_swap_out_all(Interpreter& interp) {
    StreamTable& t = table(interp);
    // Flushing first settles write errors while the records still have their handles. Those that
    // failed are in error and skipped below. The rest have nothing left to write and no dirty
    // mark, so the loop need not call clean.
    stream_flush_all(interp);
    for (StreamRecord* r = t.mru; r; r = r->older) {
        if (!r->file || has(*r, kStreamInError)) continue;
        r->handle_pos = r->file->seekable ? file_tell(*r->file) : -1;
        file_close(*r->file);
        delete r->file;
        r->file = nullptr;
        r->flags |= kStreamSwappedOut;
    }
}

void stream_flush_others(Interpreter& interp, const StreamRecord* except) {
    StreamTable& t = table(interp);
    if (t.dirty_count == 0) return;
    for (StreamRecord* r = t.mru; r && t.dirty_count > 0; r = r->older) {
        if (r == except || !r->dirty) continue;
        // The mark goes before the result is known, because a failed flush drops the bytes and
        // nothing is left to write either way.
        clean(t, *r);
        if (r->file) {
            int e = file_flush(*r->file);
            if (e) record_failure(interp, *r, e, nullptr, true);  // the next use of that stream reports it
        }
    }
}

void stream_flush_all(Interpreter& interp) {
    StreamTable& t = table(interp);
    stream_flush_others(interp, nullptr);
    // The standard handles are not reached through the recency list. Descriptor 0 is input and has
    // nothing to write.
    for (int k = 1; k < 3; ++k) file_flush(t.std_files[k]);
}

void stream_flush_at_exit() {
    if (g_owner && g_owner->streams) stream_flush_all(*g_owner);
}

void stream_purge(Interpreter& interp) {
    StreamTable& t = table(interp);
    // unlink_record moves t.mru on, so the loop takes the head until the list is empty. The
    // standard records stay.
    while (StreamRecord* r = t.mru) {
        if (r->file) {
            file_close(*r->file);
            delete r->file;
        }
        clean(t, *r);
        unlink_record(t, *r);
        delete r;
    }
    for (int k = 1; k < 3; ++k) file_flush(t.std_files[k]);
}

// Counts a record once, however many writes it gets before it is flushed.
void stream_mark_dirty(Interpreter& interp, StreamRecord& rec) {
    if (rec.dirty) return;
    rec.dirty = true;
    ++table(interp).dirty_count;
}

int stream_flush(Interpreter& interp, StreamRecord& rec) {
    clean(table(interp), rec);
    if (!rec.file) return 0;
    int e = file_flush(*rec.file);
    if (e) stream_notready(interp, rec, e, nullptr, true);
    return e;
}

void stream_notready(Interpreter& interp, StreamRecord& rec, int err, const char* text, bool fatal) {
    // The failure was already raised and its trap made the record quiet, so repeated use of the
    // stream stays silent.
    if (has(rec, kStreamInError) && has(rec, kStreamQuietErrors)) return;
    if (!fatal && has(rec, kStreamReadAtEnd)) rec.flags |= kStreamEofReported;
    // Stored before raising, so whoever handles the condition can already query the state and
    // description.
    record_failure(interp, rec, err, text, fatal);
    if (err == ENAMETOOLONG) raise_error(interp, 40, 27, {bif_name_in_progress(interp), rec.name.view()});
    raise_notready(interp, rec, err);
}

void stream_clear_error(Interpreter& interp, std::string_view name) {
    if (!interp.streams) return;
    StreamTable& t = table(interp);
    int k = std_index(name);
    StreamRecord* r = k >= 0 ? t.std_records[k] : lookup(t, name, name_hash(name));
    if (!r) return;
    // With the indicators cleared, a file that has grown can be read further.
    if (r->file) {
        r->file->at_eof = false;
        r->file->failed = false;
    }
    // Standard streams cannot be closed and opened again by name, so their error state has to end
    // here. A file keeps its ERROR state and only loses the quiet flag, so its next failure is
    // raised again.
    if (has(*r, kStreamStd)) r->flags &= ~(kStreamInError | kStreamReadAtEnd | kStreamWriteAtEnd | kStreamEofReported);
    r->flags &= ~kStreamQuietErrors;
}

// ---- Transfers ----

std::string_view stream_read_line_view(Interpreter& interp, StreamRecord& rec) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!has(rec, kStreamQuietErrors)) stream_notready(interp, rec, 0, nullptr, true);
        return {};
    }
    bool raised = false;
    // The end was seen before, so NOTREADY comes first, but the read is still tried because the
    // file may have grown. `raised` prevents a second NOTREADY if nothing is found.
    if (has(rec, kStreamReadAtEnd)) {
        stream_notready(interp, rec, 0, "EOF on line input", false);
        raised = true;
    }
    if (!prepare_read(interp, rec, false)) return {};
    FileHandle& h = *rec.file;
    std::int64_t before = file_tell(h);
    LineScan s = scan_line(interp, rec, ReadMode::normal);
    if (s.failed) return {};
    bool persistent = has(rec, kStreamPersistent);
    if (persistent) rec.read_pos = file_tell(h);
    else if (rec.read_pos >= 0 || !h.seekable) rec.read_pos = pos_or_zero(rec.read_pos) + (file_tell(h) - before);
    // Last bytes without a line end still form a line. For a file holding just "ab", this call
    // returns "ab" and marks the end; the next call reports it.
    if (s.eof && !s.terminated) {
        rec.flags |= kStreamReadAtEnd;
        if (s.text.empty()) {
            if (!raised) stream_notready(interp, rec, 0, "EOF on line input", false);
            return {};
        }
    }
    // An unterminated last line does not advance the number, as no new line starts after it.
    if (s.terminated && rec.read_line > 0) ++rec.read_line;
    if (rec.lines_left > 0) --rec.lines_left;
    if (persistent && !s.eof && h.rbeg == h.rend && !h.at_eof) {
        // one block ahead, so that the end is known as soon as the last line is read
        StreamTable& t = table(interp);
        // The fill below would overwrite the bytes the view points to, so the line moves to t.line
        // unless it is there already.
        if (s.text.data() != t.line.data()) {
            t.line.assign(s.text);
            s.text = t.line;
        }
        int err = 0;
        if (file_fill(h, &err) == 0) rec.flags |= kStreamReadAtEnd;
    } else if (persistent && h.rbeg == h.rend && h.at_eof) {
        rec.flags |= kStreamReadAtEnd;
    }
    return s.text;
}

StrPtr stream_read_line(Interpreter& interp, StreamRecord& rec) {
    return str_make(interp, stream_read_line_view(interp, rec));
}

StrPtr stream_read_chars(Interpreter& interp, StreamRecord& rec, std::int64_t n, bool quiet) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!quiet && !has(rec, kStreamQuietErrors)) stream_notready(interp, rec, 0, nullptr, true);
        return str_make(interp, std::string_view());
    }
    if (!prepare_read(interp, rec, quiet)) return str_make(interp, std::string_view());
    FileHandle& h = *rec.file;
    std::string out;
    bool failed = false;
    std::int64_t before = file_tell(h);
    while (static_cast<std::int64_t>(out.size()) < n) {
        if (h.rbeg == h.rend) {
            int err = 0;
            long got = file_fill(h, &err);
            if (got < 0) {
                if (read_failed(interp, rec, err, quiet)) continue;
                failed = true;
                break;
            }
            if (got == 0) break;
        }
        if (rec.pending_cr) {
            rec.pending_cr = false;
        }
        std::size_t take = h.rend - h.rbeg;
        std::int64_t want = n - static_cast<std::int64_t>(out.size());
        // Takes no more than was asked for; the rest stays buffered for the next read.
        if (static_cast<std::int64_t>(take) > want) take = static_cast<std::size_t>(want);
        out.append(h.rbuf + h.rbeg, take);
        h.rbeg += take;
        // a terminal gives what was typed: no waiting for more than that
        if (h.terminal && h.rbeg == h.rend && !out.empty() && static_cast<std::int64_t>(out.size()) < n) break;
    }
    if (has(rec, kStreamPersistent)) rec.read_pos = file_tell(h);
    else rec.read_pos = pos_or_zero(rec.read_pos) + (file_tell(h) - before);
    // Line ends are not counted here, so the line number becomes unknown. stream_read_line_view
    // leaves an unknown number alone.
    rec.read_line = -1;
    rec.lines_left = 0;
    // Fewer characters than asked for means the end of the file, except on a terminal that gave
    // something. Asking for 10 from a 4-byte file returns 4 and sets the end flag, with the state
    // still READY; a second call returns nothing and makes it NOTREADY.
    if (!failed && static_cast<std::int64_t>(out.size()) < n && !(h.terminal && !out.empty())) {
        bool second = has(rec, kStreamReadAtEnd);
        rec.flags |= kStreamReadAtEnd;
        if (second) rec.flags |= kStreamEofReported;
        if (!quiet && !(has(rec, kStreamInError) && has(rec, kStreamQuietErrors))) {
            record_failure(interp, rec, 0, "EOF on char input", false);
            StrPtr result = str_make(interp, out);
            raise_notready(interp, rec, 0);
            return result;
        }
    } else if (!failed) {
        // A full read takes the end flags off, even if it took the very last byte; the next read
        // finds the end.
        rec.flags &= ~(kStreamReadAtEnd | kStreamEofReported);
    }
    return str_make(interp, out);
}

namespace {

// Positions the handle for a write; false after a failure (recorded).
bool prepare_write(Interpreter& interp, StreamRecord& rec, bool quiet) {
    FileHandle& h = *rec.file;
    // In append mode the system picks the place, so write_pos is not used. Otherwise the handle is
    // moved only if a read or a positioning left it elsewhere, which lets consecutive writes share
    // the buffer.
    if (has(rec, kStreamPersistent) && !has(rec, kStreamAppendMode)) {
        std::int64_t wp = pos_or_zero(rec.write_pos);
        if (file_tell(h) != wp) {
            int e = file_seek(h, wp);
            if (e) {
                if (quiet) record_failure(interp, rec, e, nullptr, true);
                else stream_notready(interp, rec, e, nullptr, true);
                return false;
            }
        }
    }
    return true;
}

// After bytes went into the handle: written at once unless the handle is a
// regular file that is no standard stream. 0 or the error number.
int after_write(Interpreter& interp, StreamRecord& rec) {
    FileHandle& h = *rec.file;
    if (h.regular && !has(rec, kStreamStd)) {
        // The mark is what makes stream_flush_others write these bytes before another record reads
        // what may be the same file.
        stream_mark_dirty(interp, rec);
        return 0;
    }
    return file_flush(h);
}

}  // namespace

int stream_write_line(Interpreter& interp, StreamRecord& rec, std::string_view s) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        stream_notready(interp, rec, 0, nullptr, true);
        return 1;
    }
    FileHandle& h = *rec.file;
    bool persistent = has(rec, kStreamPersistent);
    // With this option a line written inside the file becomes its last one: at write position 10
    // in a 50-byte file, the file is cut to 10 bytes first. A successful write sets
    // kStreamWriteAtEnd, so the lines that follow skip the cut.
    if (persistent && !has(rec, kStreamWriteAtEnd) && interp.frame &&
        opt_is_set(interp.frame->options, OPT_LINEOUTTRUNC)) {
        std::int64_t wp = pos_or_zero(rec.write_pos);
        int e = file_truncate(h, wp);
        if (e) {
            stream_notready(interp, rec, e, nullptr, true);
            return 1;
        }
        rec.write_pos = wp;
        // The read position may not lie beyond the new end. Its line number is then unknown, which
        // 0 stands for.
        if (rec.read_pos > wp) {
            rec.read_pos = wp;
            rec.read_line = 0;
        }
        rec.lines_left = 0;
    }
    if (!prepare_write(interp, rec, false)) return 1;
    std::size_t left = 0;
    int e = file_write(h, s.data(), s.size(), &left);
    if (!e) e = file_write(h, "\n", 1, &left);
    if (!e) e = after_write(interp, rec);
    // Updated even after a failure, so the position agrees with where the handle really is.
    if (persistent && !has(rec, kStreamAppendMode)) rec.write_pos = file_tell(h);
    rec.lines_left = 0;
    // There may be something to read again, so an end seen earlier no longer holds.
    rec.flags &= ~(kStreamReadAtEnd | kStreamEofReported);
    if (e) {
        stream_notready(interp, rec, e, nullptr, true);
        return 1;
    }
    // Only a known line number can be counted on; 0 or less stays unknown.
    if (rec.write_line > 0) ++rec.write_line;
    rec.flags |= kStreamWriteAtEnd;
    return 0;
}

std::int64_t stream_write_chars(Interpreter& interp, StreamRecord& rec, std::string_view s, bool quiet) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!quiet) stream_notready(interp, rec, 0, nullptr, true);
        return 0;
    }
    if (!prepare_write(interp, rec, quiet)) return 0;
    FileHandle& h = *rec.file;
    std::size_t left = 0;
    int e = file_write(h, s.data(), s.size(), &left);
    if (!e) e = after_write(interp, rec);
    if (has(rec, kStreamPersistent) && !has(rec, kStreamAppendMode)) rec.write_pos = file_tell(h);
    rec.write_line = 0;
    rec.lines_left = 0;
    rec.flags &= ~(kStreamReadAtEnd | kStreamEofReported);
    if (e) {
        if (quiet) {
            // Only the first failure is kept, until redirect_finish raises it.
            if (!rec.quiet_failure) rec.quiet_failure = e;
        } else {
            stream_notready(interp, rec, e, nullptr, true);
        }
        return static_cast<std::int64_t>(s.size() - left);
    }
    return static_cast<std::int64_t>(s.size());
}

std::int64_t stream_chars_left(Interpreter& interp, StreamRecord& rec) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!has(rec, kStreamQuietErrors)) stream_notready(interp, rec, 0, nullptr, true);
        return 0;
    }
    StreamTable& t = table(interp);
    if (t.dirty_count > (rec.dirty ? 1 : 0)) stream_flush_others(interp, &rec);
    FileHandle& h = *rec.file;
    if (has(rec, kStreamPersistent) || h.seekable) {
        std::int64_t size = file_size(h);
        if (size < 0) {
            stream_notready(interp, rec, errno, nullptr, true);
            return 0;
        }
        // A standard stream redirected from a file can be positioned but is not persistent, so the
        // handle's own offset counts. With a size of 100 and a position of 40 the result is 60; a
        // position past the end gives 0.
        std::int64_t pos = has(rec, kStreamPersistent) ? pos_or_zero(rec.read_pos) : file_tell(h);
        return size > pos ? size - pos : 0;
    }
    if (!has(rec, kStreamReadable)) return 0;
    // Without a size, only what is buffered can be counted. A terminal answers 1 rather than wait
    // for typing, while a pipe is waited on until it delivers bytes or ends.
    for (;;) {
        std::size_t buffered = file_buffered(h);
        if (buffered) return static_cast<std::int64_t>(buffered);
        if (h.at_eof) return 0;
        if (h.terminal) return 1;
        int err = 0;
        long n = file_fill(h, &err);  // a pipe: wait for its next bytes or its end
        if (n >= 0) continue;
        if (read_failed(interp, rec, err, false)) continue;
        return 0;
    }
}

std::int64_t stream_lines_left(Interpreter& interp, StreamRecord& rec, bool exact) {
    ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!has(rec, kStreamQuietErrors)) stream_notready(interp, rec, 0, nullptr, true);
        return 0;
    }
    FileHandle& h = *rec.file;
    bool persistent = has(rec, kStreamPersistent);
    // Lines cannot be counted here without using up the input, so the answer is just 1 for
    // something left or 0 for nothing.
    if (!persistent && !h.seekable) return stream_chars_left(interp, rec) > 0 ? 1 : 0;
    if (!exact) {
        // bytes read ahead at the read position: something is left
        if (file_buffered(h) > 0 && (!persistent || file_tell(h) == pos_or_zero(rec.read_pos))) return 1;
        return stream_chars_left(interp, rec) > 0 ? 1 : 0;
    }
    // A count above 0 is a cached one, lowered by each line read and reset by writes, character
    // reads and moves. With 0 the lines are counted again from the read position.
    if (persistent && rec.lines_left > 0) return rec.lines_left;
    StreamTable& t = table(interp);
    if (t.dirty_count > (rec.dirty ? 1 : 0)) stream_flush_others(interp, &rec);
    int err = 0;
    std::int64_t from = persistent ? pos_or_zero(rec.read_pos) : file_tell(h);
    std::int64_t n = file_count_lines(h, from, &err);
    if (n < 0) {
        stream_notready(interp, rec, err, nullptr, true);
        return 0;
    }
    if (persistent) rec.lines_left = n;
    return n;
}

// The handle's indicator alone is not enough, as bytes read ahead may still be waiting.
bool stream_at_eof(const StreamRecord& rec) {
    return has(rec, kStreamReadAtEnd) || (rec.file && rec.file->at_eof && file_buffered(*rec.file) == 0);
}

// ERROR comes before NOTREADY, since both flags can be set at once.
const char* stream_state_word(const StreamRecord& rec) {
    if (has(rec, kStreamInError)) return "ERROR";
    if (has(rec, kStreamEofReported)) return "NOTREADY";
    return "READY";
}

std::string stream_description(const StreamRecord& rec) {
    if (rec.description) return std::string(rec.description.view());
    if (rec.error_number) return stream_error_text(rec.error_number);
    return {};
}

// ---- The standard streams ----

void stream_say(Interpreter& interp, std::string_view text) {
    // Works on the handle directly, past the record, so a failed write raises no NOTREADY. Text
    // and line end go into the buffer first and are flushed together.
    FileHandle& h = table(interp).std_files[kStdOut];
    file_write(h, text.data(), text.size());
    file_write(h, "\n", 1);
    file_flush(h);
}

void stream_write_standard(Interpreter& interp, int which, std::string_view text) {
    // Any value other than kStdOut selects the error output.
    FileHandle& h = table(interp).std_files[which == kStdOut ? kStdOut : kStdErr];
    file_write(h, text.data(), text.size());
    file_write(h, "\n", 1);
    file_flush(h);
}

std::string_view read_default_line_view(Interpreter& interp) {
    StreamTable& t = table(interp);
    // A prompt without a line end must be visible before the program waits for input.
    file_flush(t.std_files[kStdOut]);
    return stream_read_line_view(interp, *t.std_records[kStdIn]);
}

StrPtr read_default_line(Interpreter& interp) { return str_make(interp, read_default_line_view(interp)); }

// Reads a line without touching the record's positions or end flags and without raising NOTREADY.
// True for an empty line that was terminated and for an unterminated last one with text; false at
// a bare end of input or after a failure. The view lasts until the next read.
bool stream_read_console_line(Interpreter& interp, std::string_view* line) {
    StreamTable& t = table(interp);
    file_flush(t.std_files[kStdOut]);
    StreamRecord& rec = *t.std_records[kStdIn];
    LineScan s = scan_line(interp, rec, ReadMode::console);
    *line = s.text;
    return s.terminated || (!s.failed && !s.text.empty());
}

// ---- Redirection of host commands ----

StreamRecord* redirect_open(Interpreter& interp, const CountedString* name, char mode, bool error) {
    StreamTable& t = table(interp);
    StreamRecord* rec = nullptr;
    std::string_view n = name ? name->view() : std::string_view();
    if (mode == 'R' || mode == 'A') {
        if (n.empty()) rec = t.std_records[error ? kStdErr : kStdOut];
        else if (std_index(n) >= 0) rec = stream_access(interp, n, 2, OPEN_WRITE);
        else {
            // Closing first drops the old record with its positions and flags, so the command's
            // output starts from a fresh open.
            stream_close(interp, n);
            rec = stream_open(interp, n, mode == 'R' ? OPEN_REPLACE : OPEN_APPEND);
        }
    } else if (mode == 'r') {
        if (n.empty()) rec = t.std_records[kStdIn];
        else {
            rec = stream_access(interp, n, 1, OPEN_READ);
            // Redirected input starts at the first byte, wherever earlier reads had got to.
            if (rec && has(*rec, kStreamPersistent)) {
                rec->read_pos = 0;
                rec->read_line = 1;
                rec->lines_left = 0;
                rec->flags &= ~(kStreamReadAtEnd | kStreamEofReported);
            }
        }
    }
    // A record without a handle is no use for a transfer, so a failed open gives null here. The
    // record itself stays in the table with its error.
    return rec && rec->file ? rec : nullptr;
}

// Without `data` it reads up to 4096 characters, an empty string meaning the end or a failure;
// with `data` it writes. Both work quietly, so no condition is raised while a transfer is going
// on.
StrPtr redirect_transfer(Interpreter& interp, StreamRecord* rec, const CountedString* data) {
    if (!rec) return {};
    if (!data) return stream_read_chars(interp, *rec, 4096, true);
    stream_write_chars(interp, *rec, data->view(), true);
    return {};
}

void redirect_finish(Interpreter& interp, StreamRecord* rec) {
    if (!rec || !rec->quiet_failure) return;
    int e = rec->quiet_failure;
    // Cleared before raising, so the same failure is reported only once.
    rec->quiet_failure = 0;
    stream_notready(interp, *rec, e, nullptr, true);
}

// Does for a record what stream_clear_error does by name, but leaves the end-of-file flags of a
// standard stream in place.
void redirect_reset(Interpreter&, StreamRecord* rec) {
    if (!rec) return;
    if (rec->file) {
        rec->file->at_eof = false;
        rec->file->failed = false;
    }
    if (has(*rec, kStreamStd)) rec->flags &= ~kStreamInError;
    rec->flags &= ~kStreamQuietErrors;
}

StrPtr redirect_name(Interpreter& interp, const CountedString* name, int which) {
    StreamTable& t = table(interp);
    if (name && std_index(name->view()) < 0) return str_make(interp, stream_full_name(name->view()));
    if (name) {
        StreamRecord* r = t.std_records[std_index(name->view())];
        // The shared handle shows which stream a name means, so every spelling ends up as the
        // bracketed one: "STDOUT" finds entry 4, whose handle is number 1, and gives "<stdout>".
        which = r->file == &t.std_files[0] ? 0 : r->file == &t.std_files[1] ? 1 : 2;
    }
    return str_dup(interp, *t.std_records[which]->name);
}

std::string stream_full_name(std::string_view name) {
    std::string n(name);
    if (n.empty() || n.find('\0') != std::string::npos) return n;
    // realpath fails for a file that does not exist yet. The name is then put after the current
    // directory without resolving links or "..": "new.txt" in /home becomes "/home/new.txt".
    if (char* real = ::realpath(n.c_str(), nullptr)) {
        std::string r(real);
        std::free(real);
        return r;
    }
    if (n[0] == '/') return n;
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return n;
    std::string r(buf);
    // In the root directory the path already ends in a slash, and a second one is avoided.
    if (r.empty() || r.back() != '/') r.push_back('/');
    return r + n;
}

// Returned as a string of its own, because a later strerror call may overwrite the text.
std::string stream_error_text(int err) { return std::strerror(err); }
