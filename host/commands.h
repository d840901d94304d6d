// Running one host command with its redirections: standard input fed from a
// stem, a stream or a queue, standard output and error cut into lines and
// delivered to stems, streams or queues, all through pipes served by one
// poll loop, so that a command reading and writing large amounts at once
// never blocks against the interpreter.
//
// Everything a run holds (pipes, the child, private queues) belongs to one
// record that releases it on every way out, a raised error included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/environments.h"

struct Interpreter;
struct QueueRecord;

// What one run needs besides the command text.
struct CommandSetup {
    StartMethod start = kStartShell;
    // The redirection settings (null: NORMAL).
    const RedirectionPart* input = nullptr;
    const RedirectionPart* output = nullptr;
    const RedirectionPart* error = nullptr;
    unsigned marks = 0;                 // QueueMark bits
    QueueRecord* capture = nullptr;     // kMarkCapture: output lines queued here
    CommandLineSink sink = nullptr;     // or, when set, output lines handed here
    void* context = nullptr;
    const std::vector<std::string>* argv = nullptr;  // the argument vector, not split from the text
};

// Runs the command: its exit code (128 + n when signal n ended it), or
// minus the system error number when it cannot be started (nothing ran).
int run_command(Interpreter& interp, std::string_view command, const CommandSetup& setup);
