// Program start: the command line, the program search and the exit status.
#pragma once

#include <cstdio>

#include "core/strings.h"

struct Interpreter;

// The process entry: reads the command line, runs the program, and returns
// the exit status.
int main_entry(int argc, char** argv);

// Searches for a program file (TOLMAR_MACROS, the current directory, PATH,
// with the extension lists). Returns the fully qualified name and sets *out
// to the opened stream, or returns null when nothing was found.
StrPtr find_program(Interpreter& interp, std::string_view name, std::FILE** out);
