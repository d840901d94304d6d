// Character and line positioning of the stream records.
#include "streams/positioning.h"

#include <cerrno>
#include <memory>

#include "core/error.h"

namespace {

bool has(const StreamRecord& r, std::uint32_t f) { return (r.flags & f) != 0; }

std::int64_t pos_or_zero(std::int64_t p) { return p < 0 ? 0 : p; }

// The checks every move makes first: false when the stream is in the
// ERROR state (NOTREADY again).
bool check_move(Interpreter& interp, const char* function, int argument, StreamRecord& rec, int which) {
    stream_ensure_open(interp, rec);
    if (has(rec, kStreamInError) || !rec.file) {
        if (!has(rec, kStreamQuietErrors)) stream_notready(interp, rec, 0, nullptr, true);
        return false;
    }
    if (!has(rec, kStreamPersistent)) raise_error(interp, 40, 42, {function, rec.name.view()});
    if ((which & kSeekRead) && !has(rec, kStreamReadable)) raise_error(interp, 40, 921, {function, argument, "READ"});
    if ((which & kSeekWrite) && !has(rec, kStreamWritable)) raise_error(interp, 40, 921, {function, argument, "WRITE"});
    return true;
}

// Sets a moved position and what depends on it.
void set_read(StreamRecord& rec, std::int64_t pos, std::int64_t line) {
    rec.read_pos = pos;
    rec.read_line = line;
    rec.lines_left = 0;
    rec.pending_cr = false;
    rec.flags &= ~(kStreamReadAtEnd | kStreamEofReported);
}
void set_write(StreamRecord& rec, std::int64_t pos, std::int64_t line) {
    rec.write_pos = pos;
    rec.write_line = line;
    rec.flags &= ~kStreamWriteAtEnd;
}

// Scans forward from (line, pos), a line start, to the start of line
// `target`, or to the end of the file. The line reached is left in *line.
// The offset reached, or -1 after a failed read.
std::int64_t scan_forward(FileHandle& h, std::int64_t* line, std::int64_t pos, std::int64_t target, int* err) {
    if (*line >= target) return pos;
    std::unique_ptr<char[]> block(new char[kFileBlock]);
    std::int64_t l = *line;
    bool after_cr = false;  // a CR ended the last line: a LF right after belongs to it
    std::int64_t at = pos;
    for (;;) {
        long n = file_pread(h, block.get(), kFileBlock, at, err);
        if (n < 0) return -1;
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            char c = block[static_cast<std::size_t>(i)];
            if (after_cr) {
                after_cr = false;
                if (c == '\n') {
                    pos = at + i + 1;
                    if (l >= target) {
                        *line = l;
                        return pos;
                    }
                    continue;
                }
                if (l >= target) {
                    *line = l;
                    return pos;
                }
            }
            if (c == '\n') {
                ++l;
                pos = at + i + 1;
                if (l >= target) {
                    *line = l;
                    return pos;
                }
            } else if (c == '\r') {
                ++l;
                pos = at + i + 1;
                after_cr = true;
            }
        }
        at += n;
    }
    if (!after_cr || l < target) pos = at;
    *line = l;
    return pos;
}

std::int64_t move_failed(Interpreter& interp, StreamRecord& rec, int e) {
    stream_notready(interp, rec, e, nullptr, true);
    return 0;
}

// Scans backward from (*line, pos), a line start, to the start of line
// `target` (below *line), or to the start of the file. The line reached is
// left in *line. The offset reached, or -1 after a failed read.
std::int64_t scan_backward(FileHandle& h, std::int64_t* line, std::int64_t pos, std::int64_t target, int* err) {
    std::unique_ptr<char[]> block(new char[kFileBlock]);
    std::int64_t need = *line - target + 1;  // line ends to pass; the last one is just before the target
    std::int64_t found = 0;
    char after = 0;  // the byte after the one looked at
    for (std::int64_t at = pos; at > 0;) {
        std::int64_t n = at < static_cast<std::int64_t>(kFileBlock) ? at : static_cast<std::int64_t>(kFileBlock);
        std::int64_t start = at - n;
        long got = file_pread(h, block.get(), static_cast<std::size_t>(n), start, err);
        if (got < 0) return -1;
        if (got < n) {  // the file is shorter than the position: from the start instead
            *line = 1;
            return scan_forward(h, line, 0, target, err);
        }
        for (std::int64_t i = n - 1; i >= 0; --i) {
            char c = block[static_cast<std::size_t>(i)];
            bool end = c == '\n' || (c == '\r' && after != '\n');
            after = c;
            if (end && ++found == need) {
                *line = target;
                return start + i + 1;
            }
        }
        at = start;
    }
    *line = 1;
    return 0;
}

// The absolute move of the positions in `which` to line t (t >= 1), from
// the nearest known line: the start, the read line or the write line.
std::int64_t move_to_line(Interpreter& interp, StreamRecord& rec, int which, std::int64_t t) {
    std::int64_t l = 1, p = 0, cost = t - 1;
    auto consider = [&](std::int64_t line, std::int64_t pos) {
        if (line <= 0) return;
        std::int64_t c = line <= t ? t - line : line - t;
        if (c < cost) {
            cost = c;
            l = line;
            p = pos_or_zero(pos);
        }
    };
    if (has(rec, kStreamReadable)) consider(rec.read_line, rec.read_pos);
    if (has(rec, kStreamWritable)) consider(rec.write_line, rec.write_pos);
    int err = 0;
    std::int64_t pos = l <= t ? scan_forward(*rec.file, &l, p, t, &err) : scan_backward(*rec.file, &l, p, t, &err);
    if (pos < 0) return move_failed(interp, rec, err);
    if (which & kSeekRead) set_read(rec, pos, l);
    if (which & kSeekWrite) set_write(rec, pos, l);
    return l;
}

}  // namespace

std::int64_t stream_seek_chars(Interpreter& interp, const char* function, int argument, StreamRecord& rec,
                               int which, std::int64_t offset, int origin) {
    if (!check_move(interp, function, argument, rec, which)) return 0;
    std::int64_t size = file_size(*rec.file);
    if (size < 0) return move_failed(interp, rec, errno);
    std::int64_t nr = 0, nw = 0;
    switch (origin) {
    case kSeekRelative:
        nr = pos_or_zero(rec.read_pos) + 1 + offset;
        nw = pos_or_zero(rec.write_pos) + 1 + offset;
        break;
    case kSeekFromEnd:
        nr = size - offset;
        nw = size - offset + 1;
        break;
    default: nr = nw = offset; break;
    }
    if (which & kSeekRead) {
        if (nr < 1) {
            stream_notready(interp, rec, 0, "Repositioning before start of file", true);
            return 0;
        }
        if (nr > size) {
            stream_notready(interp, rec, 0, "Repositioning at or after EOF", true);
            return 0;
        }
    }
    if (which & kSeekWrite) {
        if (nw < 1) {
            stream_notready(interp, rec, 0, "Repositioning before start of file", true);
            return 0;
        }
        if (nw > size + 1) {
            stream_notready(interp, rec, 0, "Repositioning after EOF", true);
            return 0;
        }
    }
    if (which == 0) {
        stream_notready(interp, rec, 0, nullptr, true);
        return 0;
    }
    if (which & kSeekWrite) set_write(rec, nw - 1, 0);
    if (which & kSeekRead) set_read(rec, nr - 1, 0);
    return (which & kSeekRead) ? rec.read_pos + 1 : rec.write_pos + 1;
}

std::int64_t stream_seek_lines(Interpreter& interp, const char* function, int argument, StreamRecord& rec,
                               int which, std::int64_t offset, int origin, int* err) {
    if (!check_move(interp, function, argument, rec, which)) return 0;
    if (which == 0) {
        stream_notready(interp, rec, 0, nullptr, true);
        return 0;
    }
    rec.lines_left = 0;
    if (origin == kSeekAbsolute) return move_to_line(interp, rec, which, offset < 1 ? 1 : offset);
    if (origin == kSeekRelative) {
        std::int64_t result = 0;
        for (int w : {kSeekRead, kSeekWrite}) {
            if (!(which & w)) continue;
            std::int64_t line = w == kSeekRead ? rec.read_line : rec.write_line;
            if (line < 1) {
                if (err) *err = ENOENT;
                return -1;
            }
            std::int64_t target = line + offset;
            if (target >= 1) {
                result = move_to_line(interp, rec, w, target);
                if (result == 0) return 0;
            } else {
                if (w == kSeekRead) set_read(rec, 0, 1);
                else set_write(rec, 0, 1);
                result = 1;
            }
        }
        return result;
    }
    // from the end: n lines before the end of the file
    int e = 0;
    std::int64_t total = file_count_lines(*rec.file, 0, &e);
    if (total < 0) return move_failed(interp, rec, e);
    std::int64_t n = offset < 0 ? 0 : offset;
    std::int64_t line = n >= total ? 1 : total - n + 1;
    std::int64_t l = 1;
    std::int64_t pos = scan_forward(*rec.file, &l, 0, line, &e);
    if (pos < 0) return move_failed(interp, rec, e);
    if (which & kSeekRead) {
        set_read(rec, pos, l);
        rec.lines_left = n >= total ? total : n;
    }
    if (which & kSeekWrite) set_write(rec, pos, l);
    return l;
}

std::int64_t stream_line_at(FileHandle& h, std::int64_t pos, int* err) {
    std::unique_ptr<char[]> block(new char[kFileBlock]);
    std::int64_t lines = 1;
    std::int64_t at = 0;
    char last = 0;
    while (at < pos) {
        std::size_t want = static_cast<std::size_t>(pos - at < static_cast<std::int64_t>(kFileBlock) ? pos - at : static_cast<std::int64_t>(kFileBlock));
        long n = file_pread(h, block.get(), want, at, err);
        if (n < 0) return -1;
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            char c = block[static_cast<std::size_t>(i)];
            if (c == '\r' || (c == '\n' && last != '\r')) ++lines;
            last = c;
        }
        at += n;
    }
    return lines;
}
