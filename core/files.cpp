// Opening the files the interpreter reads whole.
#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Opens first and checks the descriptor, not the path, so the file tested is the file read; the
// caller closes the stream.
std::FILE* files_open_regular(std::string_view path) {
    // An embedded NUL would cut the name short at c_str().
    if (path.empty() || path.find('\0') != std::string_view::npos) return nullptr;
    int fd = ::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    // Once fdopen succeeds, the stream owns fd.
    if (!f) ::close(fd);
    return f;
}
