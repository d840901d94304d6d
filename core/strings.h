// Counted strings: every REXX value, name and text, with the string operations,
// the character classes and case tables, hashing and command-line splitting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Interpreter;

// A length-counted byte string allocated from the memory pools. The bytes may
// contain any value, NUL included. `max` is fixed at allocation (the pool is
// derived from it); one byte beyond `max` is always reserved so that a NUL can
// be stored at value[len].
struct CountedString {
    std::int32_t len;  // bytes in use, 0 <= len <= max
    std::int32_t max;  // capacity, fixed at allocation
    char value[1];     // max + 1 bytes in reality

    std::string_view view() const { return {value, static_cast<std::size_t>(len)}; }
};

// Longest string the interpreter makes; longer requests raise error 5.
constexpr std::int64_t kMaxStringLength = 2147483647LL - 10;

// Owning handle of a pooled CountedString: releases it with give_string. It is
// move-only because a CountedString has exactly one owner; borrowed strings
// travel as const CountedString& or std::string_view.
class StrPtr {
public:
    StrPtr() = default;
    explicit StrPtr(CountedString* s) : s_(s) {}
    StrPtr(const StrPtr&) = delete;
    StrPtr& operator=(const StrPtr&) = delete;
    StrPtr(StrPtr&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    StrPtr& operator=(StrPtr&& o) noexcept {
        if (this != &o) { if (s_) reset(); s_ = o.s_; o.s_ = nullptr; }
        return *this;
    }
    ~StrPtr() { if (s_) reset(); }

    CountedString* get() const { return s_; }
    CountedString* operator->() const { return s_; }
    CountedString& operator*() const { return *s_; }
    explicit operator bool() const { return s_ != nullptr; }
    std::string_view view() const { return s_ ? s_->view() : std::string_view(); }
    CountedString* release() { CountedString* s = s_; s_ = nullptr; return s; }
    void reset(CountedString* s = nullptr);  // gives the old string back to the pools

private:
    CountedString* s_ = nullptr;
};

// ---- String operations. Results are new strings owned by the caller. ----
// Offsets and lengths are clamped to the string, never trusted.
StrPtr str_make(Interpreter& interp, const char* bytes, std::int64_t n);
StrPtr str_make(Interpreter& interp, std::string_view text);
StrPtr str_from_c(Interpreter& interp, const char* text);
StrPtr str_from_c_nul(Interpreter& interp, const char* text);  // NUL copied, max = len + 1
StrPtr str_dup(Interpreter& interp, const CountedString& s);
StrPtr str_dup_nul(Interpreter& interp, const CountedString& s);
StrPtr str_prefix(Interpreter& interp, const CountedString& s, std::int64_t n);
StrPtr str_substr(Interpreter& interp, const CountedString& s, std::int64_t offset, std::int64_t n);

// The appending operations take the string by handle and return the handle
// that holds the result: s itself when its capacity sufficed, otherwise a new
// string (s is then released). A new string gets room to grow by half, so a
// string built piece by piece is copied only O(log n) times; str_ensure gives
// exactly the capacity asked for. The appended bytes may lie in s itself. A
// result longer than kMaxStringLength raises error 5 before anything is
// allocated.
StrPtr str_ensure(Interpreter& interp, StrPtr s, std::int64_t capacity);
StrPtr str_cat(Interpreter& interp, StrPtr s, const CountedString& t);
StrPtr str_cat(Interpreter& interp, StrPtr s, std::string_view t);
StrPtr str_cat_n(Interpreter& interp, StrPtr s, const CountedString& t, std::int64_t n);
StrPtr str_cat_part(Interpreter& interp, StrPtr s, const CountedString& t, std::int64_t n, std::int64_t offset);
StrPtr str_cat_c(Interpreter& interp, StrPtr s, const char* text);
StrPtr str_cat_c_n(Interpreter& interp, StrPtr s, const char* text, std::int64_t n);

// 0 when equal; -1 or 1 by the first differing byte; 1 when only the lengths
// differ. Only a test for equality: a shorter prefix does not order first.
int str_cmp(const CountedString& s, const CountedString& t);
int str_cmp_ci(const CountedString& s, const CountedString& t);  // 0 or 1
int str_ncmp(const CountedString& s, const CountedString& t, std::int64_t n);
int str_ncmp_ci(const CountedString& s, const CountedString& t, std::int64_t n);  // 0 or 1

// NUL-terminated copy in a chunk from get_chunk; release with give_chunk.
char* str_to_c(Interpreter& interp, const CountedString& s);
// NUL-terminated copy kept in the 8-slot temporary ring: valid until eight
// further calls. Called with null it releases all slots.
const char* str_tmp_c(Interpreter& interp, const CountedString* s);

CountedString& str_upper(CountedString& s);  // in place
CountedString& str_lower(CountedString& s);  // in place

enum StripWhich : int { kStripTrailing = 1, kStripLeading = 2, kStripBoth = 3 };
CountedString& str_strip(CountedString& s, char byte, int which);  // in place

// ---- Character classes and case tables (process-wide). ----
// Built from the C library's classification under the character-set locale
// and rebuilt by char_set_locale.
enum CharClass : std::uint8_t {
    kCharLower, kCharUpper, kCharAlpha, kCharAlnum, kCharDigit, kCharXDigit,
    kCharPunct, kCharSpace, kCharPrint, kCharGraph, kCharCntrl,
};
bool char_is(CharClass cls, unsigned char c);
// White space as REXX sees it between words: the blank and the white space
// of the character-set locale. (Printable ASCII other than the blank is
// white space in no locale, which spares the table look-up.)
inline bool char_is_white(unsigned char c) {
    if (c > ' ' && c < 0x7F) return false;
    return c == ' ' || char_is(kCharSpace, c);
}
unsigned char char_upper(unsigned char c);
unsigned char char_lower(unsigned char c);
// Sets the character-set locale (LC_CTYPE; "" is the system default) and
// rebuilds the class and case tables. Returns false when the locale is unknown.
bool char_set_locale(const char* name);
// Changes whenever the case tables are rebuilt.
std::uint16_t char_case_generation();

int mem_cmp_ci(const void* a, const void* b, std::size_t n);
// Rotating hash; n < 0 means up to the terminating NUL.
std::uint32_t hash_bytes(const char* text, std::int64_t n);
std::uint32_t hash_bytes_ci(const char* text, std::int64_t n);

// The operating system's name as PARSE SOURCE shows it.
const char* system_name();

// Splits a command line into words at white space. With quotes, a word may be
// quoted with ' or " (quotes removed, white space kept) and `escape` makes the
// next byte literal; without, it splits on white space only.
std::vector<std::string> split_words(std::string_view text, char escape);
std::vector<std::string> str_split_words_plain(std::string_view text);
