// Buffered handles on open file descriptors: reads in blocks, writes through
// a buffer, seeks inside what is buffered without a system call, and reports
// every failure as the system's error number. The stream records sit on
// these; nothing here knows about REXX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One open descriptor with its buffers. At most one of the two buffers holds
// bytes at any time: a write drops what was read ahead (seeking the
// descriptor back), a read or seek first writes what is buffered.
struct FileHandle {
    int fd = -1;
    bool owned = true;       // closed by file_close (the standard descriptors are not)
    bool seekable = false;   // the descriptor can be positioned (regular files, block devices)
    bool regular = false;    // a regular file: its output may stay buffered for a while
    bool terminal = false;   // a terminal
    bool at_eof = false;     // the end-of-file indicator: a read found no more bytes
    bool failed = false;     // the error indicator
    bool append = false;     // opened with O_APPEND: every write goes to the end
    int access = 0;          // O_RDONLY, O_WRONLY or O_RDWR: what the descriptor allows
    std::int64_t offset = 0; // the descriptor's own offset (seekable handles)
    char* rbuf = nullptr;    // read-ahead buffer (kFileBlock bytes), made on first read
    std::size_t rbeg = 0;    // unread bytes are rbuf[rbeg, rend)
    std::size_t rend = 0;
    char* wbuf = nullptr;    // write buffer (kFileBlock bytes), made on first write
    std::size_t wlen = 0;    // bytes waiting in wbuf
};

constexpr std::size_t kFileBlock = 65536;

// Opens `path` with the open(2) flags (O_CLOEXEC added; a FIFO opened for
// writing never waits for a reader and one opened for reading never waits
// for a writer). A directory opened for reading is refused with EISDIR.
// Returns 0 and fills `h`, or the system error number.
int file_open(const char* path, int flags, FileHandle& h);
// Wraps an inherited descriptor (standard input, output, error); not owned.
void file_adopt(int fd, FileHandle& h);
// Writes what is buffered and closes an owned descriptor; returns 0 or the
// first error number. The handle is empty afterwards either way.
int file_close(FileHandle& h);

// The offset the next read or write takes place at (buffers counted).
inline std::int64_t file_tell(const FileHandle& h) {
    return h.offset - static_cast<std::int64_t>(h.rend - h.rbeg) + static_cast<std::int64_t>(h.wlen);
}
// Unread bytes in the read-ahead buffer.
inline std::size_t file_buffered(const FileHandle& h) { return h.rend - h.rbeg; }

// Positions at `pos` (within the read-ahead buffer: no system call). Clears
// the end-of-file indicator. 0, or the error number (ESPIPE when the handle
// cannot be positioned).
int file_seek(FileHandle& h, std::int64_t pos);
// The size of the file (what is buffered for writing counted); -1 with
// errno set when it cannot be told.
std::int64_t file_size(FileHandle& h);

// Refills an empty read-ahead buffer with one read call. Returns the bytes
// now buffered (>0), 0 at the end of the file (at_eof set), or -1 with the
// error number in *err (EINTR: interrupted by a signal, nothing lost).
long file_fill(FileHandle& h, int* err);

// Buffers `n` bytes for writing (writing the buffer when it fills). 0, or
// the error number; on failure *unwritten (when given) holds how many of the
// bytes given were not written.
int file_write(FileHandle& h, const char* data, std::size_t n, std::size_t* unwritten = nullptr);
// Writes what is buffered. 0, or the error number (the bytes are dropped
// and *unwritten, when given, holds how many were not written).
int file_flush(FileHandle& h, std::size_t* unwritten = nullptr);
// Cuts the file at `pos` (after writing what is buffered). 0 or the error
// number.
int file_truncate(FileHandle& h, std::int64_t pos);
// Reads up to n bytes at `pos` without moving the handle (after writing
// what is buffered). Bytes read, 0 at the end, -1 with *err on failure.
long file_pread(FileHandle& h, char* out, std::size_t n, std::int64_t pos, int* err);

// Counts the lines in [from, end of file): every CR counts one, every LF one
// unless a CR came just before it, and an unterminated last line one more.
// Reads with file_pread (the handle does not move). -1 with *err on failure.
std::int64_t file_count_lines(FileHandle& h, std::int64_t from, int* err);
