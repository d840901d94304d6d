// What the fuzzing programs that run whole programs share: a private
// working folder, standard input at its end, standard output and error
// discarded into one sink, and a budget of steps and output bytes after
// which the program ends as by EXIT.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/main.h"
#include "engine/conditions.h"
#include "streams/records.h"

namespace fuzz {

inline int g_sink = -1;          // where standard output and error go while a program runs
inline int g_err_sink = -1;      // where standard error goes instead when a run keeps it apart
inline int g_saved_out = -1;     // the process's own standard output and error, which
inline int g_saved_err = -1;     // the fuzzing engine reports on between runs
inline long g_steps_left = 0;    // clauses, loop steps and long-operation checks
inline long g_output_cap = 0;    // bytes of output allowed
inline bool g_budget_spent = false;  // the last run was ended by its budget

inline bool over_budget() {
    if (--g_steps_left <= 0) return g_budget_spent = true;
    if ((g_steps_left & 255) == 0) {
        struct stat st;
        if (fstat(g_sink, &st) == 0 && st.st_size > g_output_cap) return g_budget_spent = true;
    }
    return false;
}

// Once per process: a fresh folder to work in (files a program names land
// there), no language or option settings from the environment.
inline void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    static char dir[] = "/tmp/tolmar-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);  // the folder goes with the process
    });
    for (const char* v : {"TOLMAR_LANG", "TOLMAR_LANG_DIR", "TOLMAR_MACROS", "TOLMAR_SUFFIXES", "TOLMAR_OPTIONS"})
        unsetenv(v);
    setenv("PATH", dir, 1);  // a program name is never found outside the folder
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) std::abort();
    close(in);
    g_sink = memfd_create("tolmar-fuzz-output", MFD_CLOEXEC);
    g_err_sink = memfd_create("tolmar-fuzz-errors", MFD_CLOEXEC);
    g_saved_out = fcntl(1, F_DUPFD_CLOEXEC, 3);
    g_saved_err = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (g_sink < 0 || g_err_sink < 0 || g_saved_out < 0 || g_saved_err < 0) std::abort();
}

// Standard output and error into the sink (or standard error into a sink of
// its own) for a run, and back afterwards.
inline void divert_output(bool on, bool errors_apart = false) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (dup2(on ? g_sink : g_saved_out, 1) < 0 ||
        dup2(on ? (errors_apart ? g_err_sink : g_sink) : g_saved_err, 2) < 0)
        std::abort();
}

// What a sink holds; it is emptied.
inline std::string take_sink(int fd) {
    std::string out(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, out.data(), out.size(), 0) < 0) out.clear();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) std::abort();
    return out;
}

// What a run wrote and how it ended.
struct Outcome {
    std::string output, errors;
    int status = 0;
    bool budget_spent = false;
};

// Runs the interpreter with these arguments (argument 0 added) under the
// budget; returns its exit status. With `outcome`, standard output and error
// are kept apart and handed back there.
inline int run(std::vector<std::string> words, long steps = 20000, long output = 1 << 20, Outcome* outcome = nullptr) {
    setup();
    words.insert(words.begin(), "rexx");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    g_steps_left = steps;
    g_output_cap = output;
    g_budget_spent = false;
    cond_set_step_hook(&over_budget);
    divert_output(true, outcome != nullptr);
    int status = main_run(static_cast<int>(words.size()), argv.data());
    stream_flush_at_exit();  // (what the streams still hold belongs to this run)
    divert_output(false);
    cond_set_step_hook(nullptr);
    if (outcome) {
        outcome->output = take_sink(g_sink);
        outcome->errors = take_sink(g_err_sink);
        outcome->status = status;
        outcome->budget_spent = g_budget_spent;
        return status;
    }
    if (const char* show = std::getenv("TOLMAR_FUZZ_SHOW"); show && *show) {
        // (for looking at what a run did: its output and status appended to that file)
        std::string out(static_cast<std::size_t>(lseek(g_sink, 0, SEEK_END)), '\0');
        if (pread(g_sink, out.data(), out.size(), 0) >= 0) {
            std::FILE* tty = std::fopen(show, "a");
            if (tty) {
                std::fprintf(tty, "%s[status %d]\n", out.c_str(), status);
                std::fclose(tty);
            }
        }
    }
    if (ftruncate(g_sink, 0) != 0 || lseek(g_sink, 0, SEEK_SET) != 0) std::abort();
    return status;
}

// Writes a program file in the working folder.
inline void write_file(const char* name, std::string_view text) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// A REXX hexadecimal literal holding these bytes.
inline std::string hex_literal(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s = "'";
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s + "'x";
}

// Programs that would wait on the clock are left out: SLEEP and the
// elapsed-time clock do not count as steps.
inline bool waits(std::string_view text) {
    for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
        std::string w(text.substr(i, 5));
        for (char& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (w == "SLEEP" || w == "DELAY") return true;
    }
    return false;
}

}  // namespace fuzz
