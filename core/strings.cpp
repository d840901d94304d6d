// Counted strings, character classes and case tables, hashing and
// command-line splitting.
#include "core/strings.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/memory.h"

namespace {

// ---- Character tables ----

constexpr std::uint16_t bit(CharClass c) { return static_cast<std::uint16_t>(1u << c); }

// One entry per byte value, so an unsigned char indexes each table without a range check. A word
// in classes holds one bit per CharClass, and a byte may belong to several classes at once: 'a' is
// lower, alpha, alnum, xdigit, print and graph.
struct CharTables {
    std::uint16_t classes[256];
    unsigned char upper[256];
    unsigned char lower[256];
};

// The tables of the "C" locale, in force until a locale is set.
constexpr CharTables c_locale_tables() {
    CharTables t{};
    for (int c = 0; c < 256; ++c) {
        bool lo = c >= 'a' && c <= 'z';
        bool up = c >= 'A' && c <= 'Z';
        bool dig = c >= '0' && c <= '9';
        bool xdig = dig || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        bool print = c >= 0x20 && c < 0x7f;
        bool graph = c > 0x20 && c < 0x7f;
        bool punct = graph && !lo && !up && !dig;
        bool space = c == ' ' || (c >= '\t' && c <= '\r');
        bool cntrl = c < 0x20 || c == 0x7f;
        std::uint16_t m = 0;
        if (lo) m |= bit(kCharLower);
        if (up) m |= bit(kCharUpper);
        if (lo || up) m |= bit(kCharAlpha);
        if (lo || up || dig) m |= bit(kCharAlnum);
        if (dig) m |= bit(kCharDigit);
        if (xdig) m |= bit(kCharXDigit);
        if (punct) m |= bit(kCharPunct);
        if (space) m |= bit(kCharSpace);
        if (print) m |= bit(kCharPrint);
        if (graph) m |= bit(kCharGraph);
        if (cntrl) m |= bit(kCharCntrl);
        t.classes[c] = m;
        // The two ASCII cases lie 32 apart: 'a' is 97 and maps to 65, 'A' is 65 and maps to 97. A
        // byte that is not a letter of the other case maps to itself.
        t.upper[c] = static_cast<unsigned char>(lo ? c - 32 : c);
        t.lower[c] = static_cast<unsigned char>(up ? c + 32 : c);
    }
    return t;
}

// Filled at compile time, so character tests work even in static initialisers. Case mapping,
// caseless comparison and caseless hashing all read this one copy, which build_tables overwrites
// in place.
CharTables g_tables = c_locale_tables();

// Rebuilds the tables from the C library under the current LC_CTYPE. A case
// pair is kept only when it round-trips (toupper then tolower gives the byte
// back, and the partner is of the other case); every other byte maps to
// itself, so a letter without a single-byte partner is never corrupted.
void build_tables() {
    for (int c = 0; c < 256; ++c) {
        std::uint16_t m = 0;
        if (std::islower(c)) m |= bit(kCharLower);
        if (std::isupper(c)) m |= bit(kCharUpper);
        if (std::isalpha(c)) m |= bit(kCharAlpha);
        if (std::isalnum(c)) m |= bit(kCharAlnum);
        if (std::isdigit(c)) m |= bit(kCharDigit);
        if (std::isxdigit(c)) m |= bit(kCharXDigit);
        if (std::ispunct(c)) m |= bit(kCharPunct);
        if (std::isspace(c)) m |= bit(kCharSpace);
        if (std::isprint(c)) m |= bit(kCharPrint);
        if (std::isgraph(c)) m |= bit(kCharGraph);
        if (std::iscntrl(c)) m |= bit(kCharCntrl);
        g_tables.classes[c] = m;
        g_tables.upper[c] = static_cast<unsigned char>(c);
        g_tables.lower[c] = static_cast<unsigned char>(c);
    }
    // A second pass, because storing a pair also writes the entry of the partner byte. In a single
    // pass the reset to identity would wipe that entry whenever the partner had the higher code.
    for (int c = 0; c < 256; ++c) {
        if (!std::islower(c)) continue;
        int u = std::toupper(c);
        // toupper returns c itself when there is no upper-case partner. If two lower-case bytes
        // share one upper-case byte, only the one that tolower gives back is paired, so lower[u]
        // is written once at most.
        if (u < 0 || u > 255 || u == c || !std::isupper(u) || std::tolower(u) != c) continue;
        g_tables.upper[c] = static_cast<unsigned char>(u);
        g_tables.lower[u] = static_cast<unsigned char>(c);
    }
}

std::int64_t clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Capacity for an append that needs `needed` bytes in total: grows by half
// at least, so that a string built piece by piece is copied O(log n) times.
std::int64_t grown_capacity(const CountedString* s, std::int64_t needed) {
    // For example, a string with max 100 that needs 101 bytes gets 150, while one that needs 400
    // gets exactly 400. The growth is capped at kMaxStringLength, so the spare room alone cannot
    // cause an error.
    if (!s) return needed;
    std::int64_t grown = static_cast<std::int64_t>(s->max) + s->max / 2;
    return std::max(needed, std::min(grown, kMaxStringLength));
}

// Takes over s and hands back the string to use from then on: s itself when the bytes fit,
// otherwise a larger copy, with the old string released on return. A null s counts as empty and
// gives a new string even when n is 0.
StrPtr append(Interpreter& interp, StrPtr s, const char* bytes, std::int64_t n) {
    if (n < 0) n = 0;
    std::int64_t have = s ? s->len : 0;
    std::int64_t needed = have + n;  // both below 2^31: no overflow in 64 bits
    if (needed > kMaxStringLength) raise_error(interp, 5, 0);
    if (!s || s->max < needed) {
        // Copy into a new string while s, which the bytes may lie in, is alive.
        StrPtr d(pool_get_string(interp, grown_capacity(s.get(), needed)));
        if (have > 0) std::memcpy(d->value, s->value, static_cast<std::size_t>(have));
        if (n > 0) std::memcpy(d->value + have, bytes, static_cast<std::size_t>(n));
        d->len = static_cast<std::int32_t>(needed);
        return d;
    }
    // memmove, since the bytes may come from s itself. No NUL is added: len alone marks the end of
    // the text.
    if (n > 0) std::memmove(s->value + s->len, bytes, static_cast<std::size_t>(n));
    s->len = static_cast<std::int32_t>(needed);
    return s;
}

// A fixed set (space and codes 9 to 13) that does not go through g_tables, so command lines split
// the same way under every locale.
bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// ---- StrPtr ----

void StrPtr::reset(CountedString* s) {
    // The new pointer is stored before the old string is given back, so the holder does not point
    // at released memory during that call.
    CountedString* old = s_;
    s_ = s;
    if (old) give_string(interp_current(), old);
}

// ---- Making strings ----

StrPtr str_make(Interpreter& interp, const char* bytes, std::int64_t n) {
    // With n zero or below, bytes is not read and may be null, as the data of an empty string_view
    // can be.
    if (n < 0) n = 0;
    StrPtr s(pool_get_string(interp, n));
    if (n > 0) std::memcpy(s->value, bytes, static_cast<std::size_t>(n));
    s->len = static_cast<std::int32_t>(n);
    return s;
}

StrPtr str_make(Interpreter& interp, std::string_view text) {
    return str_make(interp, text.data(), static_cast<std::int64_t>(text.size()));
}

StrPtr str_from_c(Interpreter& interp, const char* text) {
    return str_make(interp, text ? text : "", text ? static_cast<std::int64_t>(std::strlen(text)) : 0);
}

StrPtr str_from_c_nul(Interpreter& interp, const char* text) {
    std::int64_t n = text ? static_cast<std::int64_t>(std::strlen(text)) : 0;
    // One byte beyond the text is reserved for the NUL, which len does not count: "abc" gets
    // capacity 4, len 3 and the NUL at value[3].
    StrPtr s(pool_get_string(interp, n + 1));
    if (n > 0) std::memcpy(s->value, text, static_cast<std::size_t>(n));
    s->value[n] = '\0';
    s->len = static_cast<std::int32_t>(n);
    return s;
}

// The copy is sized to the text, so spare capacity in s is not carried over.
StrPtr str_dup(Interpreter& interp, const CountedString& s) { return str_make(interp, s.value, s.len); }

StrPtr str_dup_nul(Interpreter& interp, const CountedString& s) {
    StrPtr d(pool_get_string(interp, static_cast<std::int64_t>(s.len) + 1));
    std::memcpy(d->value, s.value, static_cast<std::size_t>(s.len));
    d->value[s.len] = '\0';
    d->len = s.len;
    return d;
}

StrPtr str_prefix(Interpreter& interp, const CountedString& s, std::int64_t n) {
    return str_make(interp, s.value, clamp(n, 0, s.len));
}

StrPtr str_substr(Interpreter& interp, const CountedString& s, std::int64_t offset, std::int64_t n) {
    // The offset is clamped first so that the length left cannot be negative. In "hello", offset 3
    // with n 10 gives "lo", and offset 9 gives an empty string. A negative offset becomes 0
    // without shortening n.
    offset = clamp(offset, 0, s.len);
    return str_make(interp, s.value + offset, clamp(n, 0, s.len - offset));
}

// ---- Appending ----

StrPtr str_ensure(Interpreter& interp, StrPtr s, std::int64_t capacity) {
    // Unlike an append, this allocates exactly the capacity asked for. When s is too small its
    // text still fits in the new string, since len is at most the old max.
    if (s && s->max >= capacity) return s;
    if (capacity > kMaxStringLength) raise_error(interp, 5, 0);
    StrPtr d(pool_get_string(interp, capacity < 0 ? 0 : capacity));
    if (s) {
        std::memcpy(d->value, s->value, static_cast<std::size_t>(s->len));
        d->len = s->len;
    }
    return d;  // the old string is released with s
}

// t may be the very string s holds: the move passes ownership on without releasing it, and append
// keeps it alive until the bytes are copied.
StrPtr str_cat(Interpreter& interp, StrPtr s, const CountedString& t) {
    return append(interp, std::move(s), t.value, t.len);
}

StrPtr str_cat(Interpreter& interp, StrPtr s, std::string_view t) {
    return append(interp, std::move(s), t.data(), static_cast<std::int64_t>(t.size()));
}

StrPtr str_cat_n(Interpreter& interp, StrPtr s, const CountedString& t, std::int64_t n) {
    return append(interp, std::move(s), t.value, clamp(n, 0, t.len));
}

StrPtr str_cat_part(Interpreter& interp, StrPtr s, const CountedString& t, std::int64_t n, std::int64_t offset) {
    offset = clamp(offset, 0, t.len);
    // Both limits are relative to t: from "hello", n 2 at offset 4 appends just "o".
    return append(interp, std::move(s), t.value + offset, clamp(n, 0, t.len - offset));
}

StrPtr str_cat_c(Interpreter& interp, StrPtr s, const char* text) {
    if (!text) text = "";
    return append(interp, std::move(s), text, static_cast<std::int64_t>(std::strlen(text)));
}

StrPtr str_cat_c_n(Interpreter& interp, StrPtr s, const char* text, std::int64_t n) {
    if (!text) text = "";
    // strnlen reads at most n bytes, so text needs no NUL if it has at least n bytes. The test for
    // n <= 0 keeps a negative count from turning into a huge size_t.
    std::int64_t len = n <= 0 ? 0 : static_cast<std::int64_t>(strnlen(text, static_cast<std::size_t>(n)));
    return append(interp, std::move(s), text, len);
}

// ---- Comparing ----

int str_cmp(const CountedString& s, const CountedString& t) {
    std::size_t n = static_cast<std::size_t>(std::min(s.len, t.len));
    int c = n ? std::memcmp(s.value, t.value, n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    // When one string is a prefix of the other the result is 1 whichever comes first: "ab" against
    // "abc" and "abc" against "ab" both give 1. Only a differing byte yields -1.
    return s.len == t.len ? 0 : 1;
}

int str_cmp_ci(const CountedString& s, const CountedString& t) {
    if (s.len != t.len) return 1;
    // The result says only equal (0) or different (1); the sign of the folded difference is
    // dropped.
    return mem_cmp_ci(s.value, t.value, static_cast<std::size_t>(s.len)) == 0 ? 0 : 1;
}

int str_ncmp(const CountedString& s, const CountedString& t, std::int64_t n) {
    if (n < 0) n = 0;
    // m is the number of bytes both strings can supply within the first n.
    std::int64_t m = std::min<std::int64_t>(n, std::min(s.len, t.len));
    for (std::int64_t i = 0; i < m; ++i) {
        int a = static_cast<unsigned char>(s.value[i]);
        int b = static_cast<unsigned char>(t.value[i]);
        if (a != b) return a - b;
    }
    // Reached when the first m bytes agree. A difference in length counts only if a string ended
    // before n: "ab" and "abc" are equal for n = 2 but differ for n = 3, where m is 2.
    return (m < n && s.len != t.len) ? 1 : 0;
}

int str_ncmp_ci(const CountedString& s, const CountedString& t, std::int64_t n) {
    if (n < 0) n = 0;
    std::int64_t m = std::min<std::int64_t>(n, std::min(s.len, t.len));
    if (mem_cmp_ci(s.value, t.value, static_cast<std::size_t>(m)) != 0) return 1;
    return (m < n && s.len != t.len) ? 1 : 0;
}

// ---- C strings ----

char* str_to_c(Interpreter& interp, const CountedString& s) {
    // The chunk belongs to the caller, who returns it with give_chunk. A NUL inside the text is
    // copied too, so C functions will see the text end there.
    char* c = static_cast<char*>(get_chunk(interp, static_cast<std::size_t>(s.len) + 1));
    std::memcpy(c, s.value, static_cast<std::size_t>(s.len));
    c[s.len] = '\0';
    return c;
}

const char* str_tmp_c(Interpreter& interp, const CountedString* s) {
    // A null s is the request to empty the ring: every slot is given back and the next copy starts
    // at slot 0.
    if (!s) {
        for (char*& slot : interp.tmp_ring) {
            give_chunk(interp, slot);
            slot = nullptr;
        }
        interp.tmp_next = 0;
        return nullptr;
    }
    // The copy is made before the slot's old chunk is released. A returned pointer stays valid
    // through the next seven calls; the eighth comes round to the same slot and frees it, so
    // callers must not keep it longer.
    char* copy = str_to_c(interp, *s);
    char*& slot = interp.tmp_ring[interp.tmp_next];
    give_chunk(interp, slot);
    slot = copy;
    interp.tmp_next = (interp.tmp_next + 1) % 8;
    return copy;
}

// ---- In-place operations ----

CountedString& str_upper(CountedString& s) {
    // Each byte maps to exactly one byte, so the length never changes and the work can be done in
    // place.
    for (std::int32_t i = 0; i < s.len; ++i)
        s.value[i] = static_cast<char>(g_tables.upper[static_cast<unsigned char>(s.value[i])]);
    return s;
}

CountedString& str_lower(CountedString& s) {
    for (std::int32_t i = 0; i < s.len; ++i)
        s.value[i] = static_cast<char>(g_tables.lower[static_cast<unsigned char>(s.value[i])]);
    return s;
}

CountedString& str_strip(CountedString& s, char byte, int which) {
    // Stripping 'x' from both ends of "xxabx" sets end to 4 and start to 2, then moves two bytes
    // down to leave "ab". The leading scan stops at end, so a string made only of the byte becomes
    // empty. max is untouched.
    std::int32_t end = s.len;
    if (which & kStripTrailing)
        while (end > 0 && s.value[end - 1] == byte) --end;
    std::int32_t start = 0;
    if (which & kStripLeading)
        while (start < end && s.value[start] == byte) ++start;
    if (start > 0) std::memmove(s.value, s.value + start, static_cast<std::size_t>(end - start));
    s.len = end - start;
    return s;
}

// ---- Character classes ----

bool char_is(CharClass cls, unsigned char c) { return (g_tables.classes[c] & bit(cls)) != 0; }
unsigned char char_upper(unsigned char c) { return g_tables.upper[c]; }
unsigned char char_lower(unsigned char c) { return g_tables.lower[c]; }

namespace {
// Goes up with each successful locale change. Data derived from the case tables can keep the
// number it was made under and compare it later. It wraps to 0 after 65535.
std::uint16_t g_case_generation = 0;
}

bool char_set_locale(const char* name) {
    // On failure the tables and the generation stay as they were. Only LC_CTYPE is changed, and it
    // must be set before build_tables, which asks the C library about the current locale.
    if (!std::setlocale(LC_CTYPE, name ? name : "")) return false;
    build_tables();
    ++g_case_generation;
    return true;
}

std::uint16_t char_case_generation() { return g_case_generation; }

// Compares exactly n bytes, NULs included, after folding both sides to lower case. The result is
// the difference of the first folded pair that differs.
int mem_cmp_ci(const void* a, const void* b, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i) {
        int x = g_tables.lower[p[i]];
        int y = g_tables.lower[q[i]];
        if (x != y) return x - y;
    }
    return 0;
}

namespace {
template <bool kFold>
std::uint32_t hash_impl(const char* text, std::int64_t n) {
    std::uint32_t h = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    auto step = [&h](unsigned char b) {
        if (kFold) b = g_tables.lower[b];
        h ^= b;
        // A rotation rather than a shift, so no bit is lost and the order of bytes matters: "ab"
        // goes 0x61, 0xC2, 0xA0, 0x140, while "ba" ends at 0x14A.
        h = (h << 1) | (h >> 31);
    };
    // A negative n means the text ends at its NUL. With a count, NUL bytes are hashed like any
    // others.
    if (n < 0) {
        for (; *p; ++p) step(*p);
    } else {
        for (std::int64_t i = 0; i < n; ++i) step(p[i]);
    }
    return h;
}
}  // namespace

std::uint32_t hash_bytes(const char* text, std::int64_t n) { return hash_impl<false>(text, n); }
// Folds through the same lower table as mem_cmp_ci, so texts that compare equal there hash alike.
// Stored values may no longer match after a locale change.
std::uint32_t hash_bytes_ci(const char* text, std::int64_t n) { return hash_impl<true>(text, n); }

const char* system_name() { return "UNIX"; }

// ---- Splitting command lines ----

std::vector<std::string> split_words(std::string_view text, char escape) {
    std::vector<std::string> words;
    std::size_t i = 0, n = text.size();
    while (true) {
        while (i < n && is_blank(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= n) break;
        std::string word;
        // Holds the open quote character, or 0 outside quotes. Quotes may start in mid-word and
        // are removed: a"b c"d gives the single word ab cd. A quote left open runs to the end of
        // the text.
        char quote = 0;
        for (; i < n; ++i) {
            char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
                else if (escape && c == escape && quote == '"' && i + 1 < n) word += text[++i];
                else word += c;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (escape && c == escape && i + 1 < n) {
                // Tested before the blank, so an escaped blank joins the word. Inside double
                // quotes the escape works too, but inside single quotes it is an ordinary
                // character, as it is at the very end of the text. An escape of 0 turns the
                // feature off.
                word += text[++i];
            } else if (is_blank(static_cast<unsigned char>(c))) {
                break;
            } else {
                word += c;
            }
        }
        // Pushed even when empty, so a pair of quotes with nothing between them yields an empty
        // word.
        words.push_back(std::move(word));
    }
    return words;
}

// Quotes and escapes have no meaning here: a "b c" splits into three words, with the quote
// characters kept. Unlike split_words, it never yields an empty word.
std::vector<std::string> str_split_words_plain(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0, n = text.size();
    while (true) {
        while (i < n && is_blank(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= n) break;
        std::size_t start = i;
        while (i < n && !is_blank(static_cast<unsigned char>(text[i]))) ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}
