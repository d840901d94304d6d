// Opening the files the interpreter reads whole (program files, external
// routines, message files): only regular files count, and the open never
// waits on a FIFO or a device.
#pragma once

#include <cstdio>
#include <string_view>

// Opens `path` for reading in binary mode, close-on-exec, when it names a
// regular file: the open does not block and fstat decides. Null otherwise
// (missing, unreadable, a directory, a FIFO, a device, a NUL in the name).
std::FILE* files_open_regular(std::string_view path);
