// The operating-system operations behind host commands: starting a program
// (through /bin/sh -c, along PATH, or this interpreter's own executable),
// pipes, non-blocking transfers, waiting on several channels at once, and
// waiting for the program, with the interrupt signals passed on to it.
//
// Every descriptor made here is close-on-exec; a started program gets only
// its three standard handles.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Interpreter;

// How a command is started.
enum StartMethod : int {
    kStartDirect = 1,      // split into words, the program searched along PATH
    kStartShell = 2,       // the command line given to /bin/sh -c
    kStartPathDirect = 3,  // split into words, the first word is the path
    kStartRexx = 4,        // this interpreter's own executable with the words as arguments
};

// What a started program uses as standard input, output and error: a
// descriptor to be placed there, or -1 for the interpreter's own.
struct ChildChannels {
    int in = -1, out = -1, err = -1;
};

// One descriptor to wait for.
struct WaitItem {
    int fd;
    bool writable;  // wait for room to write; else for data to read
};

// The table of operations the command layer calls (the Interpreter's
// os_ops points to it).
struct OsOperations {
    // Starts a program: its process id, or minus an error number when it
    // cannot be started. `argv`, when not null, is the argument vector
    // itself (the command text is then not split).
    pid_t (*start)(Interpreter& interp, StartMethod method, std::string_view command,
                   const std::vector<std::string>* argv, const ChildChannels& channels);
    // Waits for the program to end: its exit code, or 128 + the signal that
    // ended it. An interrupt signal that another process sent to the
    // interpreter while it waits is passed on to the program.
    int (*wait)(Interpreter& interp, pid_t pid);
    // A pipe with both ends close-on-exec: 0, or minus an error number.
    int (*make_pipe)(int fds[2]);
    int (*set_nonblocking)(int fd);
    void (*close)(int fd);
    // Read and write, repeated while interrupted: a count (0 at the end of
    // data), or minus an error number (-EAGAIN when it would block).
    long (*read)(int fd, char* buffer, std::size_t size);
    long (*write)(int fd, const char* buffer, std::size_t size);
    // Waits until one of the items is ready (or a signal comes): 0, or minus
    // an error number. Passes interrupts on to `pid` as `wait` does.
    int (*poll)(Interpreter& interp, WaitItem* items, int count, pid_t pid);
    // Ends a program that is still running (a command abandoned by an error)
    // and waits for it.
    void (*abandon)(pid_t pid);
};

// The operations of this platform.
const OsOperations& os_operations();

// Start-up: opens /dev/null on any of the standard descriptors 0 to 2 that
// is closed (so no later descriptor takes their place), and installs the
// table in the interpreter.
void os_startup(Interpreter& interp);

// While a command runs: the broken-pipe signal is ignored (a command that
// stops reading its input does not end the interpreter), and interrupt
// signals are noted with their sender so that those another process sent
// to the interpreter alone are passed on to the program. Restores the
// previous handlers when it goes out of scope.
class CommandSignals {
public:
    CommandSignals();
    ~CommandSignals();
    CommandSignals(const CommandSignals&) = delete;
    CommandSignals& operator=(const CommandSignals&) = delete;
private:
    struct Saved;
    Saved* saved_;
};
