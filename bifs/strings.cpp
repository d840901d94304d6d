// The string and word functions: searching, cutting and padding, the bit
// functions, the word functions, and the fast, piece and text forms of those
// that programs call in their inner loops.
#include "bifs/strings.h"

#include <cstring>
#include <string>
#include <vector>

#include "bifs/shapes.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/variables.h"

namespace {

using Bytes = std::string_view;

unsigned char byte_at(Bytes s, std::size_t k) { return static_cast<unsigned char>(s[k]); }

// The shapes of the functions that have a fast form: the handler and the
// fast form of each check their arguments against the same one.
constexpr BifShape kOneString{1, 1, {BifArg::text}};                                  // LENGTH WORDS REVERSE
constexpr BifShape kFitted{2, 3, {BifArg::text, BifArg::nonnegative, BifArg::pad}};  // LEFT RIGHT
constexpr BifShape kSubstr{2, 4, {BifArg::text, BifArg::positive, BifArg::nonnegative, BifArg::pad}};
constexpr BifShape kPos{2, 3, {BifArg::text, BifArg::text, BifArg::positive}};
constexpr BifShape kTranslate{1, 4, {BifArg::text, BifArg::text, BifArg::text, BifArg::pad}};
constexpr BifShape kWordN{2, 2, {BifArg::text, BifArg::positive}};  // WORD WORDINDEX WORDLENGTH
constexpr BifShape kWords{2, 3, {BifArg::text, BifArg::positive, BifArg::nonnegative}};  // SUBWORD DELWORD


// Writes into a result string: bytes and runs of a pad character.
class Writer {
public:
    explicit Writer(CountedString& s) : p_(s.value) {}
    void put(Bytes b) {
        if (!b.empty()) std::memcpy(p_, b.data(), b.size());
        p_ += b.size();
    }
    void fill(unsigned char c, std::int64_t n) {
        if (n > 0) {
            std::memset(p_, c, static_cast<std::size_t>(n));
            p_ += n;
        }
    }
    void put_byte(unsigned char c) { *p_++ = static_cast<char>(c); }

private:
    char* p_;
};

// `s` cut or padded to `n` bytes.
void put_fitted(Writer& w, Bytes s, std::int64_t n, unsigned char pad) {
    std::int64_t len = static_cast<std::int64_t>(s.size());
    if (len >= n) {
        w.put(s.substr(0, static_cast<std::size_t>(n)));
    } else {
        w.put(s);
        w.fill(pad, n - len);
    }
}

// ---- Word walking ----

std::size_t skip_white(Bytes s, std::size_t k) {
    while (k < s.size() && char_is_white(byte_at(s, k))) ++k;
    return k;
}
std::size_t skip_word(Bytes s, std::size_t k) {
    while (k < s.size() && !char_is_white(byte_at(s, k))) ++k;
    return k;
}
// The words of the last two values walked: the spans of each one's words
// found so far. WORD(s, k) in a loop over k, or on one sentence at random,
// then costs a look-up instead of a walk from the front, also when two
// sentences are walked in turn. A memo keeps a reference to its value's
// cell, so that the cell's text cannot change in place (nor the cell be
// freed and taken again) while the memo relies on it: the same cell again
// is then the same text. An in-place change that finds the memo's
// reference the one too many takes it back (val_take_cache_hold), so that
// walking a value does not make its appends or PARSE's cuts copy it.
struct WordSpan {
    std::uint32_t start, end;  // the word is [start, end)
};
struct WordMemo {
    Value owner;                  // the value walked (its cell), or nothing
    std::vector<WordSpan> spans;  // spans[i]: word i + 1
    bool complete = false;        // spans has every word of the text
};
struct WordMemos {
    WordMemo m[2];
    int last = 0;  // the one used last
    WordMemos() {
        for (WordMemo& w : m) val_register_cache_hold(&w.owner);
    }
};
WordMemos& g_word_memos = *new WordMemos;  // lives as long as the process (see core/interp_state.h)
inline WordMemos& word_memos() { return g_word_memos; }

// The memo of the value `owner` (a cell), made anew in place of the one
// used less lately when neither has it.
WordMemo& memo_of(const Value& owner) {
    WordMemos& ms = word_memos();
    ValueCell* cell = owner.cell();
    for (int i = 0; i < 2; ++i) {
        const int k = (ms.last + i) & 1;
        if (ms.m[k].owner.cell() == cell) {
            ms.last = k;
            return ms.m[k];
        }
    }
    ms.last ^= 1;
    WordMemo& m = ms.m[ms.last];
    m.owner = owner;
    // (the room of a long text's spans goes with it)
    constexpr std::size_t kKeptSpans = 4096;
    if (m.spans.capacity() > kKeptSpans) std::vector<WordSpan>().swap(m.spans);
    else m.spans.clear();
    m.complete = false;
    return m;
}

// Offset of the first character of word n (1-based), or npos; with `end`,
// also the offset just past the word. `owner`, when given, is the value
// whose text `s` is.
std::size_t word_span(Bytes s, std::int64_t n, std::size_t* end, const Value* owner = nullptr) {
    constexpr std::size_t kMemoMin = 48;  // shorter strings are walked at once
    if (s.size() < kMemoMin || n < 1 || !owner || !owner->cell()) {
        std::size_t k = skip_white(s, 0);
        for (std::int64_t w = 1; w < n && k < s.size(); ++w) k = skip_white(s, skip_word(s, k));
        if (k >= s.size()) return Bytes::npos;
        if (end) *end = skip_word(s, k);
        return k;
    }
    WordMemos& ms = word_memos();
    WordMemo& m = ms.m[ms.last].owner.cell() == owner->cell() ? ms.m[ms.last] : memo_of(*owner);
    std::vector<WordSpan>& sp = m.spans;
    if (static_cast<std::size_t>(n) <= sp.size()) [[likely]] {
        const WordSpan& w = sp[static_cast<std::size_t>(n - 1)];
        if (end) *end = w.end;
        return w.start;
    }
    while (static_cast<std::int64_t>(sp.size()) < n) {
        if (m.complete) return Bytes::npos;
        std::size_t k = skip_white(s, sp.empty() ? 0 : sp.back().end);
        if (k >= s.size()) {
            m.complete = true;
            return Bytes::npos;
        }
        sp.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(skip_word(s, k))});
    }
    const WordSpan& w = sp[static_cast<std::size_t>(n - 1)];
    if (end) *end = w.end;
    return w.start;
}

std::size_t word_start(Bytes s, std::int64_t n) { return word_span(s, n, nullptr); }

// ---- Searching ----

// First occurrence of needle in hay at or after `from`, or npos. memmem is
// linear in the lengths (two-way matching).
std::size_t find_forward(Bytes hay, Bytes needle, std::size_t from) {
    if (needle.empty() || from > hay.size() || needle.size() > hay.size() - from) return Bytes::npos;
    const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : Bytes::npos;
}

// Last occurrence of needle wholly within hay, or npos: a matcher run from
// the right end with the failure function of the reversed needle, linear in
// the lengths.
std::size_t find_backward(Bytes hay, Bytes needle) {
    std::size_t m = needle.size(), n = hay.size();
    if (m == 0 || m > n) return Bytes::npos;
    if (m == 1) {
        const void* p = memrchr(hay.data(), needle[0], n);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : Bytes::npos;
    }
    // r[j] = needle[m - 1 - j]; fail[j] = length of the longest proper border of r[0..j].
    constexpr std::size_t kSmall = 256;
    std::size_t small[kSmall];
    std::vector<std::size_t> big;
    std::size_t* fail = small;
    if (m > kSmall) {
        big.resize(m);
        fail = big.data();
    }
    auto r = [&](std::size_t j) { return needle[m - 1 - j]; };
    fail[0] = 0;
    for (std::size_t j = 1, b = 0; j < m; ++j) {
        while (b > 0 && r(j) != r(b)) b = fail[b - 1];
        if (r(j) == r(b)) ++b;
        fail[j] = b;
    }
    std::size_t q = 0;
    for (std::size_t i = n; i-- > 0;) {
        while (q > 0 && hay[i] != r(q)) q = fail[q - 1];
        if (hay[i] == r(q)) ++q;
        if (q == m) return i;
    }
    return Bytes::npos;
}

// Number of non-overlapping occurrences, scanning left to right.
std::int64_t count_occurrences(Bytes hay, Bytes needle) {
    std::int64_t count = 0;
    for (std::size_t k = find_forward(hay, needle, 0); k != Bytes::npos;
         k = find_forward(hay, needle, k + needle.size()))
        ++count;
    return count;
}

// ---- Shared by several functions ----


// Whether the (trimmed, non-empty) phrase matches the words of s from k.
bool phrase_at(Bytes s, std::size_t k, Bytes phrase) {
    std::size_t p = 0;
    while (p < phrase.size()) {
        if (char_is_white(byte_at(phrase, p))) {
            // The string's word must end here, and white space must follow.
            if (k >= s.size() || !char_is_white(byte_at(s, k))) return false;
            p = skip_white(phrase, p);
            k = skip_white(s, k);
            continue;
        }
        if (k >= s.size() || s[k] != phrase[p]) return false;
        ++k;
        ++p;
    }
    return k >= s.size() || char_is_white(byte_at(s, k));
}

StrPtr wordpos_of(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes phrase = args.view(1), s = args.view(2);
    std::int32_t start = bif_positive_or(interp, args, 3, 1);
    std::size_t a = skip_white(phrase, 0), b = phrase.size();
    while (b > a && char_is_white(byte_at(phrase, b - 1))) --b;
    phrase = phrase.substr(a, b - a);
    if (phrase.empty()) return bif_int_string(interp, 0);
    std::size_t k = word_start(s, start);
    for (std::int64_t n = start; k != Bytes::npos && k < s.size(); ++n) {
        if (phrase_at(s, k, phrase)) return bif_int_string(interp, n);
        k = skip_white(s, skip_word(s, k));
    }
    return bif_int_string(interp, 0);
}

// BITAND, BITOR, BITXOR: op 0, 1, 2.
StrPtr bit_op(Interpreter& interp, const ArgumentList& args, int op) {
    bif_check_count(interp, args, 1, 3);
    Bytes a = args.view(1), b = args.view(2);
    bool padded = args.has(3);
    unsigned char pad = padded ? bif_char(interp, args, 3) : 0;
    if (a.size() < b.size()) std::swap(a, b);
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(a.size()));
    auto apply = [op](unsigned char x, unsigned char y) -> char {
        return static_cast<char>(op == 0 ? (x & y) : op == 1 ? (x | y) : (x ^ y));
    };
    for (std::size_t k = 0; k < a.size(); ++k) {
        unsigned char x = byte_at(a, k);
        if (k < b.size()) r->value[k] = apply(x, byte_at(b, k));
        else r->value[k] = padded ? apply(x, pad) : static_cast<char>(x);
    }
    return r;
}

}  // namespace

// ---- Comparing and searching ----

StrPtr bif_abbrev(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes information = args.view(1), info = args.view(2);
    std::int64_t length = bif_nonnegative_or(interp, args, 3, static_cast<std::int32_t>(info.size()));
    bool yes = length <= static_cast<std::int64_t>(info.size()) && info.size() <= information.size() &&
               information.compare(0, info.size(), info) == 0;
    return bif_bool_string(interp, yes);
}

StrPtr bif_compare(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes a = args.view(1), b = args.view(2);
    char pad = static_cast<char>(bif_char_or(interp, args, 3, ' '));
    std::size_t n = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t k = 0; k < n; ++k) {
        char x = k < a.size() ? a[k] : pad, y = k < b.size() ? b[k] : pad;
        if (x != y) return bif_int_string(interp, static_cast<std::int64_t>(k) + 1);
    }
    return bif_int_string(interp, 0);
}

namespace {

// The arguments of INDEX and FIND (haystack first) in the order of POS and
// WORDPOS (needle first), named as the function whose errors they raise.
ArgumentList swap_first_two(const ArgumentList& args, const char* name) {
    ArgumentList swapped;
    swapped.name = name;
    swapped.options = args.options;
    swapped.push_borrowed(args.get(2));
    swapped.push_borrowed(args.get(1));
    if (args.count() >= 3) swapped.push_borrowed(args.get(3));
    return swapped;
}

}  // namespace

StrPtr bif_countstr(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 2);
    return bif_int_string(interp, count_occurrences(args.view(2), args.view(1)));
}

StrPtr bif_pos(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kPos, &bif_fast_pos);
}

StrPtr bif_index(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    return bif_run_fast_form(interp, swap_first_two(args, "POS"), kPos, &bif_fast_pos);
}

StrPtr bif_lastpos(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes needle = args.view(1), hay = args.view(2);
    std::int64_t start = bif_positive_or(interp, args, 3, static_cast<std::int32_t>(hay.size()));
    if (start > static_cast<std::int64_t>(hay.size())) start = static_cast<std::int64_t>(hay.size());
    if (needle.empty() || static_cast<std::int64_t>(needle.size()) > start) return bif_int_string(interp, 0);
    std::size_t k = find_backward(hay.substr(0, static_cast<std::size_t>(start)), needle);
    return bif_int_string(interp, k == Bytes::npos ? 0 : static_cast<std::int64_t>(k) + 1);
}

StrPtr bif_verify(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 4);
    Bytes s = args.view(1), ref = args.view(2);
    bool match = bif_option_or(interp, args, 3, "MN", "", 'N') == 'M';
    std::int64_t start = bif_positive_or(interp, args, 4, 1);
    if (start > static_cast<std::int64_t>(s.size())) return bif_int_string(interp, 0);
    bool member[256] = {};
    for (char c : ref) member[static_cast<unsigned char>(c)] = true;
    for (std::size_t k = static_cast<std::size_t>(start) - 1; k < s.size(); ++k)
        if (member[byte_at(s, k)] == match) return bif_int_string(interp, static_cast<std::int64_t>(k) + 1);
    return bif_int_string(interp, 0);
}

// ---- Cutting and padding ----

StrPtr bif_center(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes s = args.view(1);
    std::int64_t length = bif_nonnegative(interp, args, 2);
    unsigned char pad = bif_char_or(interp, args, 3, ' ');
    std::int64_t len = static_cast<std::int64_t>(s.size());
    StrPtr r = bif_new_result(interp, length);
    Writer w(*r);
    if (length <= len) {
        w.put(s.substr(static_cast<std::size_t>((len - length) / 2), static_cast<std::size_t>(length)));
    } else {
        std::int64_t left = (length - len) / 2;
        w.fill(pad, left);
        w.put(s);
        w.fill(pad, length - len - left);
    }
    return r;
}

StrPtr bif_copies(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 2);
    Bytes s = args.view(1);
    std::int64_t n = bif_nonnegative(interp, args, 2);
    if (s.empty() || n == 0) return str_make(interp, "");
    std::int64_t len = static_cast<std::int64_t>(s.size());
    if (n > kMaxStringLength / len) raise_error(interp, 5, 0);
    StrPtr r = bif_new_result(interp, len * n);
    // One copy, then the filled part doubles until the result is full.
    char* out = r->value;
    std::int64_t total = len * n;
    std::memcpy(out, s.data(), static_cast<std::size_t>(len));
    for (std::int64_t done = len; done < total;) {
        std::int64_t step = done < total - done ? done : total - done;
        std::memcpy(out + done, out, static_cast<std::size_t>(step));
        done += step;
    }
    return r;
}

StrPtr bif_delstr(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes s = args.view(1);
    std::int64_t n = bif_positive(interp, args, 2);
    std::int64_t len = static_cast<std::int64_t>(s.size());
    if (n > len) return str_make(interp, s);
    std::int64_t length = bif_nonnegative_or(interp, args, 3, static_cast<std::int32_t>(len - n + 1));
    std::int64_t end = n - 1 + length;  // first byte kept after the hole
    if (end > len) end = len;
    StrPtr r = bif_new_result(interp, (n - 1) + (len - end));
    Writer w(*r);
    w.put(s.substr(0, static_cast<std::size_t>(n - 1)));
    w.put(s.substr(static_cast<std::size_t>(end)));
    return r;
}

StrPtr bif_insert(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 5);
    Bytes add = args.view(1), target = args.view(2);
    std::int64_t n = bif_nonnegative_or(interp, args, 3, 0);
    std::int64_t length = bif_nonnegative_or(interp, args, 4, static_cast<std::int32_t>(add.size()));
    unsigned char pad = bif_char_or(interp, args, 5, ' ');
    std::int64_t tlen = static_cast<std::int64_t>(target.size());
    std::int64_t rest = tlen > n ? tlen - n : 0;
    StrPtr r = bif_new_result(interp, n + length + rest);
    Writer w(*r);
    put_fitted(w, target, n, pad);
    put_fitted(w, add, length, pad);
    if (rest) w.put(target.substr(static_cast<std::size_t>(n)));
    return r;
}

StrPtr bif_overlay(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 5);
    Bytes add = args.view(1), target = args.view(2);
    std::int64_t n = bif_positive_or(interp, args, 3, 1);
    std::int64_t length = bif_nonnegative_or(interp, args, 4, static_cast<std::int32_t>(add.size()));
    unsigned char pad = bif_char_or(interp, args, 5, ' ');
    std::int64_t tlen = static_cast<std::int64_t>(target.size());
    std::int64_t after = n - 1 + length;  // first target byte after the overlay
    std::int64_t rest = tlen > after ? tlen - after : 0;
    StrPtr r = bif_new_result(interp, after + rest);
    Writer w(*r);
    put_fitted(w, target, n - 1, pad);
    put_fitted(w, add, length, pad);
    if (rest) w.put(target.substr(static_cast<std::size_t>(after)));
    return r;
}

StrPtr bif_left(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kFitted, &bif_fast_left);
}

StrPtr bif_right(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kFitted, &bif_fast_right);
}

StrPtr bif_substr(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kSubstr, &bif_fast_substr);
}

StrPtr bif_length(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kOneString, &bif_fast_length);
}

StrPtr bif_reverse(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kOneString, &bif_fast_reverse);
}

StrPtr bif_strip(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 3);
    Bytes s = args.view(1);
    char option = bif_option_or(interp, args, 2, "LTB", "", 'B');
    char c = static_cast<char>(bif_char_or(interp, args, 3, ' '));
    std::size_t a = 0, b = s.size();
    if (option != 'T')
        while (a < b && s[a] == c) ++a;
    if (option != 'L')
        while (b > a && s[b - 1] == c) --b;
    return str_make(interp, s.substr(a, b - a));
}

StrPtr bif_xrange(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 2);
    unsigned first = bif_char_or(interp, args, 1, 0x00);
    unsigned last = bif_char_or(interp, args, 2, 0xFF);
    std::int64_t n = last >= first ? last - first + 1 : 256 - first + last + 1;
    StrPtr r = bif_new_result(interp, n);
    for (std::int64_t k = 0; k < n; ++k) r->value[k] = static_cast<char>((first + k) & 0xFF);
    return r;
}

StrPtr bif_translate(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kTranslate, &bif_fast_translate);
}

StrPtr bif_lower(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 4);
    Bytes s = args.view(1);
    std::int64_t len = static_cast<std::int64_t>(s.size());
    std::int64_t start = bif_positive_or(interp, args, 2, 1);
    std::int64_t length = bif_nonnegative_or(interp, args, 3, static_cast<std::int32_t>(start <= len ? len - start + 1 : 0));
    unsigned char pad = bif_char_or(interp, args, 4, ' ');
    std::int64_t end = start - 1 + length;  // one past the last byte lowered
    std::int64_t total = length > 0 && end > len ? end : len;
    StrPtr r = bif_new_result(interp, total);
    Writer w(*r);
    w.put(s);
    w.fill(pad, total - len);
    std::int64_t stop = end < len ? end : len;
    for (std::int64_t k = start - 1; k < stop; ++k)
        r->value[k] = static_cast<char>(char_lower(static_cast<unsigned char>(r->value[k])));
    return r;
}

StrPtr bif_bitand(Interpreter& interp, const ArgumentList& args) { return bit_op(interp, args, 0); }
StrPtr bif_bitor(Interpreter& interp, const ArgumentList& args) { return bit_op(interp, args, 1); }
StrPtr bif_bitxor(Interpreter& interp, const ArgumentList& args) { return bit_op(interp, args, 2); }

StrPtr bif_changestr(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 3, 3);
    Bytes needle = args.view(1), hay = args.view(2), repl = args.view(3);
    std::int64_t count = needle.empty() ? 0 : count_occurrences(hay, needle);
    if (count == 0) return str_make(interp, hay);
    std::int64_t delta = static_cast<std::int64_t>(repl.size()) - static_cast<std::int64_t>(needle.size());
    std::int64_t total = static_cast<std::int64_t>(hay.size());
    if (delta > 0 && count > (kMaxStringLength - total) / delta) raise_error(interp, 5, 0);
    StrPtr r = bif_new_result(interp, total + count * delta);
    Writer w(*r);
    std::size_t from = 0;
    for (std::size_t k = find_forward(hay, needle, 0); k != Bytes::npos;
         k = find_forward(hay, needle, from)) {
        w.put(hay.substr(from, k - from));
        w.put(repl);
        from = k + needle.size();
    }
    w.put(hay.substr(from));
    return r;
}

// ---- Words ----

StrPtr bif_words(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kOneString, &bif_fast_words);
}

StrPtr bif_word(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kWordN, &bif_fast_word);
}

StrPtr bif_wordindex(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kWordN, &bif_fast_wordindex);
}

StrPtr bif_wordlength(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kWordN, &bif_fast_wordlength);
}

StrPtr bif_wordpos(Interpreter& interp, const ArgumentList& args) { return wordpos_of(interp, args); }

StrPtr bif_find_word(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    return wordpos_of(interp, swap_first_two(args, "WORDPOS"));
}

StrPtr bif_subword(Interpreter& interp, const ArgumentList& args) {
    return bif_run_fast_form(interp, args, kWords, &bif_fast_subword);
}

StrPtr bif_delword(Interpreter& interp, const ArgumentList& args) {
    BifShaped a = bif_check_shape(interp, args, kWords);
    Bytes s = args.view(1);
    std::int64_t n = a.num(2);
    bool all = !a.has(3);
    std::int64_t length = a.num(3);
    std::size_t p = word_start(s, n);
    if (p == Bytes::npos) return str_make(interp, s);
    if (all) return str_make(interp, s.substr(0, p));
    std::size_t end = p;
    for (std::int64_t w = 0; w < length && end < s.size(); ++w) end = skip_white(s, skip_word(s, end));
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(p + (s.size() - end)));
    Writer w(*r);
    w.put(s.substr(0, p));
    w.put(s.substr(end));
    return r;
}


StrPtr bif_space(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 3);
    Bytes s = args.view(1);
    std::int64_t n = bif_nonnegative_or(interp, args, 2, 1);
    unsigned char pad = bif_char_or(interp, args, 3, ' ');
    // First pass: the bytes of the words and the number of gaps.
    std::int64_t chars = 0, words = 0;
    for (std::size_t k = 0; k < s.size();) {
        while (k < s.size() && s[k] == ' ') ++k;
        if (k == s.size()) break;
        std::size_t e = k;
        while (e < s.size() && s[e] != ' ') ++e;
        chars += static_cast<std::int64_t>(e - k);
        ++words;
        k = e;
    }
    std::int64_t gaps = words > 0 ? words - 1 : 0;
    if (gaps > 0 && n > (kMaxStringLength - chars) / gaps) raise_error(interp, 5, 0);
    StrPtr r = bif_new_result(interp, chars + gaps * n);
    Writer w(*r);
    bool first = true;
    for (std::size_t k = 0; k < s.size();) {
        while (k < s.size() && s[k] == ' ') ++k;
        if (k == s.size()) break;
        std::size_t e = k;
        while (e < s.size() && s[e] != ' ') ++e;
        if (!first) w.fill(pad, n);
        first = false;
        w.put(s.substr(k, e - k));
        k = e;
    }
    return r;
}

StrPtr bif_justify(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes s = args.view(1);
    std::int64_t length = bif_nonnegative(interp, args, 2);
    unsigned char pad = bif_char_or(interp, args, 3, ' ');
    std::int64_t chars = 0, gaps = -1;
    for (std::size_t k = skip_white(s, 0); k < s.size(); k = skip_white(s, k)) {
        std::size_t e = skip_word(s, k);
        chars += static_cast<std::int64_t>(e - k);
        ++gaps;
        k = e;
    }
    if (gaps < 0) gaps = 0;
    // Pad characters for each gap: `each`, and one more for gaps numbered
    // [extra_from, extra_to) (0-based).
    std::int64_t each = 1, extra_from = 0, extra_to = 0;
    if (gaps > 0 && length >= chars + gaps) {
        std::int64_t share = length - chars;
        each = share / gaps;
        std::int64_t rem = share % gaps;
        extra_from = (gaps - rem) / 2;
        extra_to = extra_from + rem;
    }
    StrPtr r = bif_new_result(interp, length);
    char* out = r->value;
    std::int64_t left = length;
    std::int64_t gap = 0;
    for (std::size_t k = skip_white(s, 0); k < s.size() && left > 0;) {
        if (gap > 0) {
            std::int64_t g = each + (gap - 1 >= extra_from && gap - 1 < extra_to ? 1 : 0);
            if (g > left) g = left;
            std::memset(out, pad, static_cast<std::size_t>(g));
            out += g;
            left -= g;
        }
        std::size_t e = skip_word(s, k);
        std::int64_t wl = static_cast<std::int64_t>(e - k);
        if (wl > left) wl = left;
        std::memcpy(out, s.data() + k, static_cast<std::size_t>(wl));
        out += wl;
        left -= wl;
        ++gap;
        k = skip_white(s, e);
    }
    if (left > 0) std::memset(out, pad, static_cast<std::size_t>(left));
    return r;
}


// ---- Fast forms ----
// The functions that programs call in their inner loops, written once here
// over the argument values: each declines (returns false) wherever its
// arguments do not fit its shape or its value would be too long, and its
// handler above runs it through bif_run_fast_form, which raises the error.

namespace {

// The text of an argument value (`scratch` lays out a direct number).
inline Bytes fast_text(const Value& v, IntText& scratch) {
    if (ValueCell* c = v.cell()) return val_cell_text(*c);
    return val_text(v, scratch);
}

// The value of a result that is part of the text of `whole`: the value
// itself when it is all of it. A piece that starts with neither a digit nor
// a minus sign is no plainly written whole number.
[[gnu::always_inline]] inline Value fast_piece(Interpreter& interp, const Value& whole, Bytes text, Bytes piece) {
    if (piece.size() == text.size() && whole.cell()) return whole;
    if (!piece.empty() && piece[0] != '-' && (piece[0] < '0' || piece[0] > '9')) return val_make(interp, piece);
    return val_from_text(interp, piece);
}

// SUBWORD of the text `s` of argv[0]: false when the arguments are not
// plain; otherwise the words it gives, without trailing blanks (empty when
// there are none).
bool fast_subword_of(Interpreter& interp, const Value* argv, int argc, Bytes s, Bytes* piece) {
    BifShaped a;
    if (!bif_fits_shape<kWords>(interp, argv, argc, &a)) return false;
    const std::int32_t n = a.num(2), length = a.num(3);
    const bool all = !a.has(3);
    const std::size_t k = word_span(s, n, nullptr, &argv[0]);
    if (k == Bytes::npos || (!all && length == 0)) {
        *piece = s.substr(0, 0);
        return true;
    }
    std::size_t end = s.size();
    if (!all) {
        end = k;
        for (std::int32_t w = 0; w < length && end < s.size(); ++w) end = skip_white(s, skip_word(s, end));
    }
    while (end > k && char_is_white(byte_at(s, end - 1))) --end;
    *piece = s.substr(k, end - k);
    return true;
}

// `piece` padded to `n` bytes (more than it has) on its right or its left.
[[gnu::noinline]] bool fast_padded(Interpreter& interp, Bytes piece, std::int64_t n, unsigned char pad, bool right,
                                   Value& out) {
    if (n > kMaxStringLength) return false;
    const std::int64_t len = static_cast<std::int64_t>(piece.size());
    if (n <= kValShortText) {
        // (a short result, RIGHT(i, 8, '0'): laid out here, then made a value
        // the way any short text is)
        char buf[kValShortText];
        char* p = buf;
        if (right) p = static_cast<char*>(std::memset(p, pad, static_cast<std::size_t>(n - len))) + (n - len);
        if (len) std::memcpy(p, piece.data(), piece.size());
        if (!right) std::memset(p + len, pad, static_cast<std::size_t>(n - len));
        out = val_from_text(interp, Bytes(buf, static_cast<std::size_t>(n)));
        return true;
    }
    StrPtr r = bif_new_result(interp, n);
    Writer w(*r);
    if (right) w.fill(pad, n - len);
    w.put(piece);
    if (!right) w.fill(pad, n - len);
    out = val_adopt_text(interp, std::move(r));
    return true;
}

// `piece` (part of `text`, the text of `whole`) cut or padded to `n` bytes,
// keeping its left end or its right end.
[[gnu::always_inline]] inline bool fast_fitted(Interpreter& interp, const Value& whole, Bytes text, Bytes piece,
                                               std::int64_t n, unsigned char pad, bool right, Value& out) {
    const std::int64_t len = static_cast<std::int64_t>(piece.size());
    if (n > len) return fast_padded(interp, piece, n, pad, right, out);
    Bytes cut = right ? piece.substr(static_cast<std::size_t>(len - n)) : piece.substr(0, static_cast<std::size_t>(n));
    out = fast_piece(interp, whole, text, cut);
    return true;
}

}  // namespace

bool bif_fast_length(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kOneString>(interp, argv, argc, &a)) return false;
    IntText it;
    out = Value::of_int(static_cast<std::int64_t>(fast_text(argv[0], it).size()));
    return true;
}

bool bif_fast_words(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kOneString>(interp, argv, argc, &a)) return false;
    IntText it;
    Bytes s = fast_text(argv[0], it);
    // a word starts at each byte that is no white space after one that is
    std::int64_t n = 0;
    bool white_before = true;
    for (unsigned char c : s) {
        const bool w = char_is_white(c);
        n += white_before && !w;
        white_before = w;
    }
    out = Value::of_int(n);
    return true;
}

bool bif_fast_word(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kWordN>(interp, argv, argc, &a)) return false;
    const std::int32_t n = a.num(2);
    IntText it;
    Bytes s = fast_text(argv[0], it);
    std::size_t e = 0;
    std::size_t k = word_span(s, n, &e, &argv[0]);
    out = k == Bytes::npos ? val_make(interp, "") : fast_piece(interp, argv[0], s, s.substr(k, e - k));
    return true;
}

bool bif_fast_wordindex(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kWordN>(interp, argv, argc, &a)) return false;
    const std::int32_t n = a.num(2);
    IntText it;
    std::size_t k = word_span(fast_text(argv[0], it), n, nullptr, &argv[0]);
    out = Value::of_int(k == Bytes::npos ? 0 : static_cast<std::int64_t>(k) + 1);
    return true;
}

bool bif_fast_wordlength(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kWordN>(interp, argv, argc, &a)) return false;
    const std::int32_t n = a.num(2);
    IntText it;
    Bytes s = fast_text(argv[0], it);
    std::size_t e = 0;
    std::size_t k = word_span(s, n, &e, &argv[0]);
    out = Value::of_int(k == Bytes::npos ? 0 : static_cast<std::int64_t>(e - k));
    return true;
}

bool bif_fast_subword(Interpreter& interp, const Value* argv, int argc, Value& out) {
    if (argc < 1 || !argv[0].has_value()) return false;  // (the rest by fast_subword_of)
    IntText it;
    Bytes s = fast_text(argv[0], it);
    Bytes piece;
    if (!fast_subword_of(interp, argv, argc, s, &piece)) return false;
    out = piece.empty() ? val_make(interp, "") : fast_piece(interp, argv[0], s, piece);
    return true;
}

namespace {
// LEFT and RIGHT: (string, length [, pad]).
bool fast_left_right(Interpreter& interp, const Value* argv, int argc, bool right, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kFitted>(interp, argv, argc, &a)) return false;
    IntText it;
    Bytes s = fast_text(argv[0], it);
    return fast_fitted(interp, argv[0], s, s, a.num(2), a.pad, right, out);
}
}  // namespace

bool bif_fast_left(Interpreter& interp, const Value* argv, int argc, Value& out) {
    return fast_left_right(interp, argv, argc, false, out);
}

bool bif_fast_right(Interpreter& interp, const Value* argv, int argc, Value& out) {
    return fast_left_right(interp, argv, argc, true, out);
}

bool bif_fast_substr(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kSubstr>(interp, argv, argc, &a)) return false;
    const std::int32_t n = a.num(2);
    IntText it;
    Bytes s = fast_text(argv[0], it);
    std::int64_t len = static_cast<std::int64_t>(s.size());
    const std::int64_t length = a.has(3) ? a.num(3) : (n <= len ? len - n + 1 : 0);
    return fast_fitted(interp, argv[0], s, n <= len ? s.substr(static_cast<std::size_t>(n - 1)) : Bytes(), length,
                       a.pad, false, out);
}

bool bif_fast_pos(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kPos>(interp, argv, argc, &a)) return false;
    const std::int32_t start = a.has(3) ? a.num(3) : 1;
    IntText in, ih;
    Bytes needle = fast_text(argv[0], in), hay = fast_text(argv[1], ih);
    std::size_t k = Bytes::npos;
    if (!needle.empty() && static_cast<std::size_t>(start) <= hay.size())
        k = find_forward(hay, needle, static_cast<std::size_t>(start) - 1);
    out = Value::of_int(k == Bytes::npos ? 0 : static_cast<std::int64_t>(k) + 1);
    return true;
}

bool bif_fast_reverse(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kOneString>(interp, argv, argc, &a)) return false;
    IntText it;
    Bytes s = fast_text(argv[0], it);
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(s.size()));
    for (std::size_t k = 0; k < s.size(); ++k) r->value[k] = s[s.size() - 1 - k];
    out = val_adopt_text(interp, std::move(r));
    return true;
}

bool bif_fast_translate(Interpreter& interp, const Value* argv, int argc, Value& out) {
    BifShaped a;
    if (!bif_fits_shape<kTranslate>(interp, argv, argc, &a)) return false;
    const unsigned char pad = a.pad;
    IntText is, io, ii;
    Bytes s = fast_text(argv[0], is);
    const bool has_out = a.has(2), has_in = a.has(3);
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(s.size()));
    if (!has_out && !has_in) {
        for (std::size_t k = 0; k < s.size(); ++k) r->value[k] = static_cast<char>(char_upper(byte_at(s, k)));
        out = val_adopt_text(interp, std::move(r));
        return true;
    }
    BifTranslateTable& m = (interp.bifs ? *interp.bifs : bif_functions_state(interp)).translate;
    Bytes tout = has_out ? fast_text(argv[1], io) : Bytes(), tin = has_in ? fast_text(argv[2], ii) : Bytes();
    if (!m.made || m.has_out != has_out || m.has_in != has_in || m.pad != pad || Bytes(m.out) != tout ||
        Bytes(m.in) != tin) {
        m.out.assign(tout);
        m.in.assign(tin);
        m.has_out = has_out;
        m.has_in = has_in;
        m.pad = pad;
        for (int c = 0; c < 256; ++c) m.map[c] = static_cast<char>(c);
        auto target = [&](std::size_t k) { return k < tout.size() ? tout[k] : static_cast<char>(pad); };
        if (has_in) {
            // Walk the input table from its end so that a byte's first position wins.
            for (std::size_t k = tin.size(); k-- > 0;) m.map[byte_at(tin, k)] = target(k);
        } else {
            for (int c = 0; c < 256; ++c) m.map[c] = target(static_cast<std::size_t>(c));
        }
        m.made = true;
    }
    for (std::size_t k = 0; k < s.size(); ++k) r->value[k] = m.map[byte_at(s, k)];
    out = val_adopt_text(interp, std::move(r));
    return true;
}

// ---- Piece forms and text forms ----

bool bif_piece_word(Interpreter& interp, const Value* argv, int argc, std::string_view* piece) {
    BifShaped a;
    if (!bif_fits_shape<kWordN>(interp, argv, argc, &a) || !argv[0].cell()) return false;
    const std::int32_t n = a.num(2);
    Bytes s = val_cell_text(*argv[0].cell());
    std::size_t e = 0;
    std::size_t k = word_span(s, n, &e, &argv[0]);
    *piece = k == Bytes::npos ? s.substr(0, 0) : s.substr(k, e - k);
    return true;
}

bool bif_piece_subword(Interpreter& interp, const Value* argv, int argc, std::string_view* piece) {
    if (argc < 1 || !argv[0].cell()) return false;
    return fast_subword_of(interp, argv, argc, val_cell_text(*argv[0].cell()), piece);
}

bool bif_piece_left(Interpreter& interp, const Value* argv, int argc, std::string_view* piece) {
    BifShaped a;
    if (!bif_fits_shape<kFitted>(interp, argv, argc, &a) || !argv[0].cell()) return false;
    const std::int32_t length = a.num(2);
    Bytes s = val_cell_text(*argv[0].cell());
    if (static_cast<std::size_t>(length) > s.size()) return false;  // padded: new bytes
    *piece = s.substr(0, static_cast<std::size_t>(length));
    return true;
}

bool bif_piece_substr(Interpreter& interp, const Value* argv, int argc, std::string_view* piece) {
    BifShaped a;
    if (!bif_fits_shape<kSubstr>(interp, argv, argc, &a) || !argv[0].cell()) return false;
    const std::int32_t n = a.num(2);
    Bytes s = val_cell_text(*argv[0].cell());
    const std::int64_t len = static_cast<std::int64_t>(s.size());
    const std::int64_t length = a.has(3) ? a.num(3) : (n <= len ? len - n + 1 : 0);
    if (length == 0) {
        *piece = s.substr(0, 0);
        return true;
    }
    if (n > len || length > len - n + 1) return false;  // padded: new bytes
    *piece = s.substr(static_cast<std::size_t>(n - 1), static_cast<std::size_t>(length));
    return true;
}

bool bif_text_length(Interpreter&, std::string_view text, Value& out) {
    out = Value::of_int(static_cast<std::int64_t>(text.size()));
    return true;
}
