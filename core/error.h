// Error reporting: the built-in English message table, raise_error, message
// texts in the languages of the message files (*.mtb), and the hooks through
// which the execution engine takes part in reporting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/strings.h"

struct Interpreter;

// One value for a conversion of a message template: text for %s, a number
// for %d and %x, a character for %c. All are turned into text before they
// are substituted; templates are never given to printf.
struct ErrorInsert {
    enum Kind : std::uint8_t { kText, kNumber, kChar } kind;
    std::string_view text;
    std::int64_t number = 0;
    char ch = 0;

    ErrorInsert(std::string_view t) : kind(kText), text(t) {}
    ErrorInsert(const char* t) : kind(kText), text(t ? t : "") {}
    ErrorInsert(const std::string& t) : kind(kText), text(t) {}
    ErrorInsert(const CountedString& s) : kind(kText), text(s.view()) {}
    ErrorInsert(int n) : kind(kNumber), number(n) {}
    ErrorInsert(long n) : kind(kNumber), number(n) {}
    ErrorInsert(long long n) : kind(kNumber), number(n) {}
    ErrorInsert(unsigned n) : kind(kNumber), number(n) {}
    ErrorInsert(unsigned long n) : kind(kNumber), number(static_cast<std::int64_t>(n)) {}
    ErrorInsert(unsigned long long n) : kind(kNumber), number(static_cast<std::int64_t>(n)) {}
    ErrorInsert(char c) : kind(kChar), ch(c) {}
};

using ErrorInserts = std::initializer_list<ErrorInsert>;

// ---- Reporting ----

// Reports error n.s: sets .MN, offers the SYNTAX condition (HALT for error 4)
// to the traps, and when nothing traps it writes the message (header line and,
// for s != 0, the detail line) and unwinds: throws ExitJump to the current
// program's exit point after storing the negated error number as its result,
// or ProcessExit{n} when no exit point is recorded yet. Never returns.
// The inserts fill the detail template (or, for s = 0, a general template
// that has conversions, as 52). Error 5 raised more than ten deep while
// messages are being formatted takes the emergency path: the English
// general text alone, written without allocating.
[[noreturn]] void raise_error(Interpreter& interp, int n, int s, ErrorInserts inserts = {});

// As raise_error, but returns when a CALL ON HALT trap takes the condition
// (used for error 4, program interrupted).
void raise_error_returning(Interpreter& interp, int n, int s, ErrorInserts inserts = {});

// The same with inserts built at run time.
[[noreturn]] void raise_error_with(Interpreter& interp, int n, int s, std::span<const ErrorInsert> inserts);
void raise_error_returning_with(Interpreter& interp, int n, int s, std::span<const ErrorInsert> inserts);

// Raises error 49.1 for a failed internal consistency check: `module` is the
// source module's short name ("clauses"), `line` a line within it.
[[noreturn]] void raise_internal_error(Interpreter& interp, const char* module, int line,
                                       std::string_view description);

// Writes "Tolmar internal error detected in <module>, line <line>." and a
// request to report it to standard error, for checks that must not raise.
void error_report_internal(const char* module, unsigned line);

// ---- Message texts ----

// The message text of n.s (the template without the insert names), in the
// language of the message file unless `standard`; with `substitute` the
// conversions are filled with the insert names ("<bif> argument <argnumber>
// must be a number; found "<value>"" for 40.11). A problem with the message
// file is shown in parentheses before the English text. Numbers above 100
// give the system's text for error code n - 100. The string is the caller's.
StrPtr message_text(Interpreter& interp, int n, int s, bool standard, bool substitute);
// The same text as a std::string.
std::string error_message_string(Interpreter& interp, int n, int s, bool standard, bool substitute);

// The row of the built-in English table with its "|" part, or "" when there
// is no such row.
std::string_view error_english_text(int n, int s);

// Number of rows of the built-in table, and row i of it (for tools).
int error_english_count();
void error_english_row(int i, int* n, int* s, std::string_view* text);

// Fills the conversions of `tmpl` in order with `inserts`: %s %d %c %x and
// %.*s each take the next insert (a missing one gives ""; extra ones are
// ignored), %% is a literal "%", and any other "%" sequence is copied as it
// is. Never interprets the template as printf would.
std::string error_substitute(std::string_view tmpl, std::span<const ErrorInsert> inserts);
inline std::string error_substitute(std::string_view tmpl, ErrorInserts inserts) {
    return error_substitute(tmpl, std::span<const ErrorInsert>(inserts.begin(), inserts.size()));
}
// The conversion sequence of a template: one letter per conversion ("s", "d",
// "c", "x", "*" for %.*s) and "?" for every other "%" sequence; "%%" is none.
std::string error_conversions(std::string_view tmpl);

// Index of a language code ("en" 0, "de", "es", "no", "pt", "pl", "sv", "tr"
// 7), compared exactly; -1 when unknown.
int error_language_index(std::string_view code);

// ---- State ----

// Creates the error state of the interpreter (start-up; all fields zero).
// Before it exists raise_error takes the emergency path: it writes the
// English general text alone and ends the process with status n.
void error_init(Interpreter& interp);
// Number of raise_error calls formatting a message at the moment.
int error_nesting(Interpreter& interp);
// Closes the message file and forgets the language, so that the next lookup
// reads TOLMAR_LANG and TOLMAR_LANG_DIR again.
void error_reset_language(Interpreter& interp);

// ---- Hooks ----
//
// raise_error needs the engine for a few steps. Each engine module installs
// its own function at start-up by assigning the field, for example
//     error_hooks().traceback = &print_traceback;
// A null field does nothing (or gives the stated default).
//
// The line reported is the parse_line hook's while a parse runs, otherwise
// the line of interp.current_node (a negative line counts as 0).

// What raise_error hands to the trap machinery.
struct ErrorReport {
    bool halt;                     // condition HALT (error 4), else SYNTAX
    int number;                    // error number n
    int subnumber;                 // subnumber s (0: only the general message)
    int line;                      // line of the failing clause, 0 when none
    std::string_view description;  // general text (the condition's description)
    std::string_view detail;       // detail line ("Error 41.1: ..."), "" when none
    bool may_return;               // the caller can continue (raise_error_returning)
};

struct ErrorHooks {
    // The line a parse in progress reports its errors at; 0 when no parse
    // runs (the parser installs it).
    int (*parse_line)(Interpreter& interp) = nullptr;
    // Sets the special variable .MN to `value` ("41.1", or "41" for s = 0).
    void (*set_mn)(Interpreter& interp, std::string_view value) = nullptr;
    // Offers the condition to the traps. A SIGNAL ON trap does not return
    // (it throws SignalJump). Returns true when a CALL ON trap took it and
    // execution continues; honoured only when report.may_return.
    bool (*offer_condition)(Interpreter& interp, const ErrorReport& report) = nullptr;
    // Writes the traceback of pending calls to `out` before the header.
    void (*traceback)(Interpreter& interp, std::FILE* out) = nullptr;
    // True when the current frame has the option STDOUT_FOR_STDERR: messages
    // then go to standard output.
    bool (*stdout_for_stderr)(Interpreter& interp) = nullptr;
    // An embedding application's output: returns true when it took the lines.
    bool (*output)(Interpreter& interp, std::string_view header, std::string_view detail) = nullptr;
    // Called before the process ends without an exit point: closes all
    // streams and releases the external function packages.
    void (*before_process_exit)(Interpreter& interp) = nullptr;
};

// The process's hooks (shared by every interpreter of the process).
ErrorHooks& error_hooks();
