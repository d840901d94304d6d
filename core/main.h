// Program start: the command line, the program search and the exit status.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

struct Interpreter;
struct ProgramInfo;
class ArgumentList;

// The version string shown by -v and PARSE VERSION.
constexpr const char* kVersionString = "REXX-Tolmar_3.5 5.00 31 Dec 2009";

// The process entry: reads the command line, runs the program on a thread
// with a large stack, and returns the exit status. No exception escapes it.
int main_entry(int argc, char** argv);
// The same on the calling thread (whose stack bounds the depth): the entry
// of the fuzzing programs, which run many command lines in one process.
int main_run(int argc, char** argv);

// Searches for a program file (TOLMAR_MACROS, the current directory, PATH,
// with the extension lists). Only regular files count. Returns the fully
// qualified name (the realpath of the file, or the name as tried when that
// fails) and sets *out to the opened stream (binary, close-on-exec; the
// caller closes it), or returns an empty handle when nothing was found.
// `out` may be null: the file is then closed again.
StrPtr find_program(Interpreter& interp, std::string_view name, std::FILE** out);

// The extensions a program name may get, in the order they are tried: the
// list in TOLMAR_SUFFIXES (separated by runs of ",", ".", ";" or white
// space), then the built-in "rexx", "rex", "cmd", "rx".
std::vector<std::string> main_extensions();

// The interpreter's own executable: /proc/self/exe, else argument 0 when it
// is absolute, else "".
std::string main_own_executable(const char* argv0);

// The exit status for a program's result string: its value when it is a
// whole number, else 0 (also for no result).
int main_status_of_result(Interpreter& interp, const CountedString* result);

// Reads a whole program file into `out` (to its end; the size is never
// trusted from a seek). Returns false on a read error.
bool main_read_file(std::FILE* in, std::string& out);
