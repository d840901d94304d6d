// Error reporting: the message table, raise_error, and message texts in the
// languages of the message files.
#pragma once

#include <cstdint>
#include <initializer_list>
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
    ErrorInsert(char c) : kind(kChar), ch(c) {}
};

using ErrorInserts = std::initializer_list<ErrorInsert>;

// Reports error n.s: sets .MN, offers the SYNTAX condition to the traps, and
// when nothing traps it writes the message and unwinds to the program's exit
// point. Never returns.
[[noreturn]] void raise_error(Interpreter& interp, int n, int s, ErrorInserts inserts = {});

// As raise_error, but returns when a CALL ON HALT trap takes the condition
// (used for error 4, program interrupted).
void raise_error_returning(Interpreter& interp, int n, int s, ErrorInserts inserts = {});

// The message text of n.s (template without the insert names), in the
// language of the message file unless `standard`; with `substitute` the
// conversions are filled with the insert names.
StrPtr message_text(Interpreter& interp, int n, int s, bool standard, bool substitute);

// The row of the built-in English table with its "|" part, or "".
std::string_view english_text(int n, int s);
