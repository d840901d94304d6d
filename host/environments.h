// ADDRESS environments: the list of CommandEnvironment records with their
// INPUT, OUTPUT and ERROR redirection settings, and the road of a command
// from its clause to RC: the environment, safe mode, the queue markers in
// the command text, the data queue the command uses, the run, and finally
// RC, .RS and the ERROR or FAILURE condition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "host/osops.h"

struct Interpreter;
struct ParseNode;
struct QueueRecord;

enum EnvironmentKind : int {
    kEnvSystemCommands = 1,  // commands are run by the operating system
    kEnvRegistered = 2,      // commands would go to a registered handler
};

// Bits of a RedirectionPart's flags (the bits of a WITH resource node, plus
// the input and error marks).
constexpr std::uint8_t kPartAppend = 1;
constexpr std::uint8_t kPartInput = 2;
constexpr std::uint8_t kPartError = 4;
constexpr int kPartKindShift = 3;  // bits 3-5: the target kind
constexpr int kPartNameShift = 6;  // bits 6-7: the name form
enum PartTarget : int { kTargetNormal = 0, kTargetStream = 1, kTargetStem = 2, kTargetLifo = 3, kTargetFifo = 4 };
enum PartNameForm : int { kNameString = 1, kNameSymbol = 2 };

// One redirection setting: NORMAL, or a stream, stem or queue.
struct RedirectionPart {
    StrPtr name;             // as written; none for NORMAL
    std::uint8_t flags = 0;

    PartTarget target() const { return static_cast<PartTarget>((flags >> kPartKindShift) & 7); }
    PartNameForm name_form() const { return static_cast<PartNameForm>((flags >> kPartNameShift) & 3); }
    bool append() const { return (flags & kPartAppend) != 0; }
};

struct CommandEnvironment {
    StrPtr name;                       // compared byte for byte
    StartMethod start = kStartShell;
    bool handler_registered = false;   // set by the subcommand registration; nothing reads it here
    RedirectionPart input, output, error;
    EnvironmentKind kind = kEnvSystemCommands;
    CommandEnvironment* newer = nullptr;
    CommandEnvironment* older = nullptr;
};

// The queue markers of a command text.
enum QueueMark : unsigned {
    kMarkInputQueue = 1,   // "lifo> command": input from the current queue
    kMarkOutputLifo = 2,   // "command >LIFO": output pushed onto the current queue
    kMarkOutputFifo = 4,   // "command >FIFO" or "| rxqueue": output queued
    kMarkClear = 8,        // "| rxqueue name /clear": the queue is emptied afterwards
    kMarkCapture = 16,     // the output is captured for a function value
};

// Registers the built-in environments: COMMAND, SYSTEM, OS2ENVIRONMENT,
// ENVIRONMENT, CMD, PATH, TOLMAR and REXX (the list's head).
void env_init(Interpreter& interp);
// A new record at the head of the list, with NORMAL parts.
CommandEnvironment* env_add(Interpreter& interp, std::string_view name, EnvironmentKind kind, StartMethod start);
// The first record of that name from the head, or null.
CommandEnvironment* env_find(Interpreter& interp, std::string_view name);
// Unlinks and releases the first record of that name.
void env_remove(Interpreter& interp, std::string_view name);
// ADDRESS name WITH ... without a command: each part the WITH node has
// replaces the environment's setting. 1, or 0 when there is no such
// environment.
int env_set_with(Interpreter& interp, std::string_view name, const ParseNode* with);
// The description of a part for ADDRESS('I'/'O'/'E'): "INPUT NORMAL",
// "APPEND STREAM log", "REPLACE STEM OUT." and the like.
StrPtr env_describe(Interpreter& interp, char which, std::string_view name);
// Sets the handler-registered mark: 1 when the environment exists.
int env_mark_handler(Interpreter& interp, std::string_view name, bool flag);

// Runs a command clause (or ADDRESS name command [WITH ...]) in the named
// environment: RC, .RS, tracing and ERROR/FAILURE as for every command.
// Returns the return code. An environment that does not exist ends the
// interpreter with exit status 1 after a warning.
int perform_command(Interpreter& interp, std::string_view command, std::string_view environment,
                    const ParseNode* clause, const ParseNode* with);

// Receives each line of a command's standard output, in order.
using CommandLineSink = void (*)(Interpreter& interp, void* context, std::string_view line);

// The same as perform_command, with the command's standard output delivered
// line by line to `sink` instead of going where the environment sends it
// (its input and error settings apply; queue markers in the text are not
// looked at). RC, .RS, tracing and ERROR/FAILURE as for any command. For
// POPEN and the like.
int perform_command_capture(Interpreter& interp, std::string_view command, std::string_view environment,
                            const ParseNode* clause, CommandLineSink sink, void* context);

// A function found nowhere, run as a command without a shell: argv is the
// name in lower case and one word per argument. The output lines joined by
// blanks (trailing blanks removed) become `value` and RC is set; false (no
// value: the function is not found) when the program cannot be started or
// its status is 127.
bool command_as_function(Interpreter& interp, std::string_view name, const std::vector<std::string>& args,
                         StrPtr* value);

// Finds and cuts off the queue markers of a command text; the queue name of
// an "| rxqueue name" pipe goes to `queue_name`.
unsigned scan_queue_markers(Interpreter& interp, std::string& command, std::string* queue_name);

// RC := rc, .RS, the "+++ RC=" trace line and ERROR (rc > 0) or FAILURE
// (rc < 0) when its trap is on.
void command_completed(Interpreter& interp, std::string_view command, int rc, const ParseNode* clause);
