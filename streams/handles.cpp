// Buffered handles on file descriptors.
#include "streams/handles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts a read buffer and a write buffer over a POSIX file descriptor and reports failures as errno
// values. file_open and file_adopt fill a handle, with describe finding out what the descriptor
// can do; file_close flushes and resets it. h.offset advances as blocks are read or written, so it
// lies past everything in rbuf but before the h.wlen bytes waiting in wbuf. Because both buffers
// share one file position, file_fill flushes pending output before reading, and file_write gives
// up read-ahead on a seekable file before storing bytes.
void describe(FileHandle& h) {
    struct stat st;
    if (fstat(h.fd, &st) == 0) {
        h.regular = S_ISREG(st.st_mode);
        h.seekable = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    }
    h.terminal = isatty(h.fd) != 0;
    if (h.seekable) {
        off_t o = lseek(h.fd, 0, SEEK_CUR);
        if (o < 0) h.seekable = false;
        else h.offset = o;
    }
}

// Writes n bytes from `data`, retrying after signals and short writes.
// 0, or the error number with *left the bytes not written.
int write_all(FileHandle& h, const char* data, std::size_t n, std::size_t* left) {
    while (n > 0) {
        ssize_t w = ::write(h.fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            *left = n;
            return errno;
        }
        if (w == 0) {
            *left = n;
            // A write that takes nothing without an error would otherwise keep this loop running
            // forever.
            return EIO;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        // Counted per partial write, so the offset stays right even when a later round fails.
        h.offset += w;
    }
    *left = 0;
    return 0;
}

// Moves the descriptor back over the bytes read ahead, so that a write
// lands at the handle's offset.
int drop_read_ahead(FileHandle& h) {
    if (h.rend == h.rbeg) {
        h.rbeg = h.rend = 0;
        return 0;
    }
    if (!h.seekable) {  // a pipe cannot give bytes back; they stay for the next read
        return 0;
    }
    // Must be taken while rbeg and rend still describe the unread bytes; h.offset alone is the end
    // of the read-ahead.
    std::int64_t pos = file_tell(h);
    if (lseek(h.fd, static_cast<off_t>(pos), SEEK_SET) < 0) return errno;
    h.offset = pos;
    h.rbeg = h.rend = 0;
    return 0;
}

}  // namespace

int file_open(const char* path, int flags, FileHandle& h) {
    // Overwrites the handle without closing anything, so the caller must not pass one that still
    // holds an open descriptor or buffers.
    h = FileHandle();
    int fd;
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO; it is cleared again
    // below so that later reads and writes block normally. O_CLOEXEC keeps the descriptor out of
    // programs started with exec.
    do fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved first, because close may change errno.
        int e = errno;
        ::close(fd);
        return e;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    if (S_ISFIFO(st.st_mode) && (flags & O_ACCMODE) == O_RDWR) {
        // Opened both ways a FIFO would be its own reader, and a writer
        // would wait forever once the pipe is full: write only, and fail
        // at once when nobody reads.
        ::close(fd);
        do fd = ::open(path, (flags & ~O_ACCMODE) | O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    h.fd = fd;
    // Asked of the descriptor rather than taken from flags, since the FIFO branch may have turned
    // O_RDWR into O_WRONLY.
    h.access = fl >= 0 ? (fl & O_ACCMODE) : (flags & O_ACCMODE);
    h.owned = true;
    h.append = (flags & O_APPEND) != 0;
    describe(h);
    return 0;
}

void file_adopt(int fd, FileHandle& h) {
    h = FileHandle();
    h.fd = fd;
    // The descriptor stays the caller's: file_close will flush the handle but leave it open.
    h.owned = false;
    int fl = fcntl(fd, F_GETFL);
    h.access = fl >= 0 ? (fl & O_ACCMODE) : O_RDWR;
    describe(h);
}

int file_close(FileHandle& h) {
    int e = h.fd >= 0 ? file_flush(h) : 0;
    // The first error wins: a failed close is reported only if the flush succeeded, and an
    // interrupted close is not counted as an error.
    if (h.owned && h.fd >= 0 && ::close(h.fd) != 0 && e == 0 && errno != EINTR) e = errno;
    delete[] h.rbuf;
    delete[] h.wbuf;
    h = FileHandle();
    return e;
}

int file_seek(FileHandle& h, std::int64_t pos) {
    if (!h.seekable) return ESPIPE;
    // Pending bytes belong at the old position, so they must go out before the descriptor moves.
    if (h.wlen) {
        int e = file_flush(h);
        if (e) return e;
    }
    h.at_eof = false;
    // The file position of rbuf[0]. With h.offset 1000 and h.rend 400 the buffer covers 600 to
    // 1000, so a seek to 650 only sets h.rbeg to 50 and needs no system call.
    std::int64_t start = h.offset - static_cast<std::int64_t>(h.rend);
    if (h.rend > 0 && pos >= start && pos <= h.offset) {
        h.rbeg = static_cast<std::size_t>(pos - start);
        return 0;
    }
    if (pos < 0) return EINVAL;
    if (lseek(h.fd, static_cast<off_t>(pos), SEEK_SET) < 0) return errno;
    h.offset = pos;
    h.rbeg = h.rend = 0;
    return 0;
}

std::int64_t file_size(FileHandle& h) {
    struct stat st;
    if (fstat(h.fd, &st) != 0) return -1;
    std::int64_t size = st.st_size;
    std::int64_t end = h.offset + static_cast<std::int64_t>(h.wlen);
    // Counts buffered bytes that will extend the file: size 100, offset 90 and 30 bytes waiting
    // give 120. In append mode output goes to the end whatever the offset, so this sum would not
    // apply.
    if (h.seekable && !h.append && end > size) size = end;
    return size;
}

long file_fill(FileHandle& h, int* err) {
    // Unread bytes are reported without a new read, so a caller must consume them before more can
    // arrive.
    if (h.rend > h.rbeg) return static_cast<long>(h.rend - h.rbeg);
    if (h.wlen) {
        int e = file_flush(h);
        if (e) {
            *err = e;
            h.failed = true;
            return -1;
        }
    }
    if (!h.rbuf) h.rbuf = new char[kFileBlock];
    h.rbeg = h.rend = 0;
    ssize_t n = ::read(h.fd, h.rbuf, kFileBlock);
    if (n < 0) {
        *err = errno;
        // An interrupted read is returned as an error but does not mark the handle failed, so the
        // caller can try again.
        if (errno != EINTR) h.failed = true;
        return -1;
    }
    if (n == 0) {
        h.at_eof = true;
        return 0;
    }
    h.at_eof = false;
    h.rend = static_cast<std::size_t>(n);
    h.offset += n;
    return n;
}

int file_write(FileHandle& h, const char* data, std::size_t n, std::size_t* unwritten) {
    std::size_t dummy;
    std::size_t* left = unwritten ? unwritten : &dummy;
    *left = 0;
    if (n == 0) return 0;
    // Entered even when all read bytes were consumed, because a stale h.rend would make file_seek
    // compute a wrong window once h.offset moves on.
    if (h.rend > h.rbeg || h.rend) {
        int e = drop_read_ahead(h);
        if (e) {
            *left = n;
            return e;
        }
    }
    if (!h.wbuf) h.wbuf = new char[kFileBlock];
    if (h.wlen + n <= kFileBlock) {
        std::memcpy(h.wbuf + h.wlen, data, n);
        h.wlen += n;
        return 0;
    }
    // Older bytes must reach the file before this call's bytes to keep their order.
    int e = file_flush(h, left);
    if (e) {  // the bytes of this call were not written at all
        *left = n;
        return e;
    }
    if (n >= kFileBlock) {
        e = write_all(h, data, n, left);
        if (e) h.failed = true;
        return e;
    }
    std::memcpy(h.wbuf, data, n);
    h.wlen = n;
    return 0;
}

int file_flush(FileHandle& h, std::size_t* unwritten) {
    std::size_t left = 0;
    int e = 0;
    if (h.wlen) e = write_all(h, h.wbuf, h.wlen, &left);
    // Emptied even after an error, so the bytes counted in left are not tried again by a later
    // flush.
    h.wlen = 0;
    if (e) h.failed = true;
    if (unwritten) *unwritten = left;
    return e;
}

int file_truncate(FileHandle& h, std::int64_t pos) {
    // Bytes still buffered must be in the file before the cut, or a later flush would write them
    // after it.
    int e = file_flush(h);
    if (e) return e;
    if (ftruncate(h.fd, static_cast<off_t>(pos)) != 0) return errno;
    // what was read ahead beyond the cut no longer exists
    if (h.rend && h.offset > pos) {
        std::int64_t here = file_tell(h);
        h.rbeg = h.rend = 0;
        if (lseek(h.fd, static_cast<off_t>(here), SEEK_SET) < 0) return errno;
        h.offset = here;
    }
    return 0;
}

// Reads at pos without moving the descriptor or touching the read buffer; pending output is
// flushed first so that it is seen. May return fewer than n bytes, and 0 at the end.
long file_pread(FileHandle& h, char* out, std::size_t n, std::int64_t pos, int* err) {
    if (h.wlen) {
        int e = file_flush(h);
        if (e) {
            *err = e;
            return -1;
        }
    }
    for (;;) {
        ssize_t r = ::pread(h.fd, out, n, static_cast<off_t>(pos));
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        *err = errno;
        return -1;
    }
}

std::int64_t file_count_lines(FileHandle& h, std::int64_t from, int* err) {
    char* block = new char[kFileBlock];
    std::int64_t count = 0;
    std::int64_t pos = from < 0 ? 0 : from;
    char last = 0;
    bool any = false;
    for (;;) {
        long n = file_pread(h, block, kFileBlock, pos, err);
        if (n < 0) {
            delete[] block;
            return -1;
        }
        if (n == 0) break;
        const char* p = block;
        const char* end = block + n;
        // every LF counts unless a CR is just before it; every CR counts
        for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q))));
             ++q) {
            // last carries the final byte of the previous block, so a CR LF pair split between two
            // blocks still counts once.
            char before = q > p ? q[-1] : last;
            if (before != '\r') ++count;
        }
        for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', static_cast<std::size_t>(end - q))));
             ++q)
            ++count;
        last = end[-1];
        any = true;
        pos += n;
    }
    delete[] block;
    // An unterminated last line counts too: "a", CR, LF, "b", LF, "c" gives one for the CR, one
    // for the second LF and one here, 3 in all.
    if (any && last != '\n' && last != '\r') ++count;
    return count;
}
