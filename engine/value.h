// REXX values: one word holding nothing (an unset variable), a whole number,
// or a reference to a shared string cell with its number kept beside the
// text; the operations that make values and read their texts and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "math/smalldec.h"

struct Interpreter;

// A shared, immutable string value with a lazily classified number. Shared
// by reference count, so an operand borrowed by an operator stays valid
// while the other operand runs code that reassigns the variable.
struct DecimalNumber;
struct ValueCell {
    std::int32_t refs;     // references held by Values
    std::uint8_t numstate; // kNumUnknown, kNumNot, kNumInt or kNumDec
    // kNumInt: the whole number. kNumDec: the low 64 bits of the small
    // number's coefficient (dhi the high ones, dexp its exponent, dneg its sign).
    std::int64_t ival;
    // The string holding the bytes of the value (never null): they are
    // store->value[skip .. store->len), followed by a NUL. Read them with
    // val_cell_text; `skip` is nonzero only after val_narrow_in_place cut
    // the value from its front (the rest of a string that PARSE assigns back
    // to its source), which then moved no bytes.
    StrPtr store;
    DecimalNumber* number = nullptr;  // the text as a decimal number, once a long one was read (owned)
    std::int32_t skip = 0;
    // kCasedUpper or kCasedLower when the text is known to be its own upper
    // (lower) case under the case tables of generation `cased_gen`: PARSE
    // UPPER (LOWER) of such a value needs no converted copy. Text changes
    // clear it; cutting the value from its front keeps it.
    std::uint8_t cased = 0;
    std::uint16_t cased_gen = 0;
    std::uint8_t dneg = 0;
    // Set while the text of a kNumDec cell is not written yet (a result of
    // arithmetic that nothing has read as text): `store` is a string with
    // no bytes of the value, and val_cell_text writes them on first use.
    std::uint8_t lazy = 0;
    std::int32_t dexp = 0;
    std::uint64_t dhi = 0;
};

enum : std::uint8_t { kCasedUpper = 1, kCasedLower = 2 };

// Room of the strings of short values' cells (kept with their cells).
constexpr std::int32_t kValShortText = 23;

// What a cell's text is as a number, once classified: kNumInt a whole
// number of at most 18 digits written without period or exponent; kNumDec
// any other number a SmallDec holds (math/smalldec); kNumNot none of these
// (not a number, or a longer one).
enum : std::uint8_t { kNumUnknown = 0, kNumNot = 1, kNumInt = 2, kNumDec = 3 };

// Bytes of a whole number laid out in plain notation (at most 20 bytes).
struct IntText {
    char buf[24];
    std::string_view view;
    IntText() = default;  // scratch for val_text
    explicit IntText(std::int64_t v);
    IntText(const IntText&) = delete;
    IntText& operator=(const IntText&) = delete;
};

// A REXX value: nothing (an unset variable), a whole number held directly,
// or a reference to a ValueCell. The text of a direct whole number is its
// plain decimal form (at most 18 digits). It may have more digits than
// NUMERIC DIGITS (the literal 123456 under DIGITS 5, or a LENGTH result), so
// arithmetic and comparisons check the digits before they take it as a
// number. Copying a Value shares its cell; no value text is ever changed in
// place once shared.
//
// A Value is one word: a cell's address (a multiple of 8), a whole number
// shifted left by one with the lowest bit set, or kNoneWord for nothing.
class Value {
public:
    enum Tag : std::uint8_t { kNone = 0, kInt = 1, kCell = 2 };

    Value() = default;
    Value(const Value& o) : w_(o.w_) { if (is_cell_word(w_)) ++as_cell(w_)->refs; }
    Value(Value&& o) noexcept : w_(o.w_) { o.w_ = kNoneWord; }
    [[gnu::always_inline]] Value& operator=(const Value& o) {
        if (is_cell_word(o.w_)) ++as_cell(o.w_)->refs;
        drop();
        w_ = o.w_;
        return *this;
    }
    [[gnu::always_inline]] Value& operator=(Value&& o) noexcept {
        const std::uintptr_t w = o.w_;  // (a move to itself leaves the value as it was)
        o.w_ = kNoneWord;
        drop();
        w_ = w;
        return *this;
    }
    ~Value() { drop(); }
    // Takes o's value in place of this one, which must hold no cell (a whole
    // number or nothing: there is nothing to release, so the old word is
    // not even read).
    void replace_plain(Value&& o) noexcept {
        w_ = o.w_;
        o.w_ = kNoneWord;
    }

    // Whole numbers of at most 18 digits (every direct one) fit the word.
    static Value of_int(std::int64_t v) {
        Value r;
        r.w_ = (static_cast<std::uint64_t>(v) << 1) | 1u;
        return r;
    }
    static Value adopt(ValueCell* c) {
        Value r;
        r.w_ = reinterpret_cast<std::uintptr_t>(c);
        return r;
    }

    bool has_value() const { return w_ != kNoneWord; }
    bool is_int() const { return (w_ & 1u) != 0; }
    Tag tag() const { return is_int() ? kInt : w_ == kNoneWord ? kNone : kCell; }
    std::int64_t int_value() const { return static_cast<std::int64_t>(w_) >> 1; }
    ValueCell* cell() const { return is_cell_word(w_) ? as_cell(w_) : nullptr; }
    bool is_cell() const { return is_cell_word(w_); }
    void reset() { drop(); w_ = kNoneWord; }

private:
    static constexpr std::uintptr_t kNoneWord = 2;
    static bool is_cell_word(std::uintptr_t w) { return (w & 3u) == 0; }
    static ValueCell* as_cell(std::uintptr_t w) { return reinterpret_cast<ValueCell*>(w); }
    [[gnu::always_inline]] void drop() { if (is_cell_word(w_) && --as_cell(w_)->refs == 0) free_cell(as_cell(w_)); }
    static void free_cell(ValueCell* c);
    std::uintptr_t w_ = kNoneWord;
};
static_assert(sizeof(Value) == sizeof(std::uintptr_t));

// Records that the text of `v` (a cell) is in the case `fold` (kCasedUpper
// or kCasedLower); val_is_cased tells whether that is known.
void val_mark_cased(Value& v, std::uint8_t fold);
bool val_is_cased(const Value& v, std::uint8_t fold);

// Makes `v` the part of its own text that `piece` views, in place, when its
// cell is held by exactly `refs` references (v among them), the piece lies in
// that text, is not a plain whole number and keeps at least a quarter of the
// buffer in use. Returns false, changing nothing, otherwise. A piece that
// does not start the text keeps its bytes where they are (the cell skips
// the bytes before it), so that cutting a value down from its front piece
// by piece costs linear total time. The byte after the piece may be
// overwritten (with the NUL that ends the text).
bool val_narrow_in_place(Value& v, std::string_view piece, int refs);

// References that caches keep to cells, so that a cell's text cannot change
// while a cache relies on it (a change in place needs the references it
// expects, and the cache's is one more). A cache registers the Value that
// keeps its reference (at most four, for the life of the process); a change
// in place that finds exactly one reference too many calls
// val_take_cache_hold, which empties the registered Value that holds the
// cell, if any (its cache then no longer has the cell), and says whether
// one did.
void val_register_cache_hold(Value* holder);
bool val_take_cache_hold(const ValueCell* c);

// Sets `v` to the value val_from_text gives for the bytes, writing them into
// v's own string when no one else holds it and they fit (a variable that
// PARSE assigns word after word then needs no new string each time). The
// bytes must not lie in v's text.
void val_assign_text(Interpreter& interp, Value& v, std::string_view bytes);

// A new value holding a copy of the bytes.
Value val_make(Interpreter& interp, std::string_view bytes);
// The same, but a whole number written plainly ("12", "-3", not "012" or
// "+3") becomes a direct whole number with the same text.
Value val_from_text(Interpreter& interp, std::string_view bytes);
// A shared cell holding the text of a value (direct whole numbers of a small
// range come from a table and cost nothing).
Value val_as_cell(Interpreter& interp, const Value& v);
// The text of a whole number from 0 to 1023, from cells that live as long as
// the process; null for any other number.
const CountedString* val_small_int_text(Interpreter& interp, std::int64_t i);
// A new value taking over the string (which must not be null).
Value val_adopt(Interpreter& interp, StrPtr s);
// The same, but a whole number written plainly becomes a direct whole number
// (as val_from_text) and the string is released.
Value val_adopt_text(Interpreter& interp, StrPtr s);

// The bytes of a value; a direct whole number is laid out in `scratch`.
// An unset value gives the empty string.
std::string_view val_text_laid_out(const Value& v, IntText& scratch);
// Writes the text of a cell whose text is not written yet.
void val_cell_write_text(const ValueCell& c);
// The string that holds the cell's bytes (from `skip` on).
inline const CountedString* val_cell_string(const ValueCell& c) {
    if (c.lazy) [[unlikely]] val_cell_write_text(c);
    return c.store.get();
}
inline std::string_view val_cell_text(const ValueCell& c) {
    const CountedString* s = val_cell_string(c);
    return {s->value + c.skip, static_cast<std::size_t>(s->len - c.skip)};
}
inline std::string_view val_text(const Value& v, IntText& scratch) {
    if (ValueCell* c = v.cell()) return val_cell_text(*c);
    return val_text_laid_out(v, scratch);
}

// Appends `blank` (one blank when set) and `add` to the text of a value that
// nobody else holds (a cell with one reference), growing its string
// geometrically so that a loop of appends costs linear time. The number
// and the tail hash kept beside the text are forgotten. Returns false, and
// changes nothing, when the value is not such a cell.
bool val_append_in_place(Interpreter& interp, Value& v, std::string_view add, bool blank);
// The same for `add` bytes that the caller then writes at the place
// returned (the text's NUL already follows them); null, changing nothing,
// when the value is not such a cell.
char* val_append_space(Interpreter& interp, Value& v, std::int64_t add);

// A new pooled string with the bytes of the value, owned by the caller.
StrPtr val_to_str(Interpreter& interp, const Value& v);

// Whether the value is a whole number of at most `digits` digits that fits
// 64 bits, in the forms REXX accepts ("12", " -7 ", "+ 3", "007"); stores it.
// Numbers written with a period or an exponent are not taken here.
bool val_small_int_slow(const Value& v, int digits, std::int64_t* out);
// Works out what a cell's text is as a number (numstate kNumUnknown before).
void val_classify(ValueCell* c);
// The same test on bytes.
bool val_text_small_int(std::string_view s, int digits, std::int64_t* out);

// The value as a small decimal number when it is one (a direct whole number,
// or a cell whose text sdec_parse reads; the cell remembers it).
bool val_small_dec_slow(const Value& v, SmallDec& out);
inline bool val_small_dec(const Value& v, SmallDec& out) {
    if (v.is_int()) {
        const std::int64_t x = v.int_value();
        out.neg = x < 0;
        out.coef = x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
        out.exp = 0;
        return true;
    }
    const ValueCell* c = v.cell();
    if (c && c->numstate == kNumDec) {
        out.coef = static_cast<SdecCoef>(c->dhi) << 64 | static_cast<std::uint64_t>(c->ival);
        out.exp = c->dexp;
        out.neg = c->dneg != 0;
        return true;
    }
    return val_small_dec_slow(v, out);
}
// A new value holding a small number's text (shown plainly: sdec_is_plain
// at the digits it was rounded to), the number kept in its cell; a whole
// number of at most 18 digits becomes a direct one.
Value val_from_small_dec(Interpreter& interp, const SmallDec& x);
// Sets `v` to val_from_small_dec of the number, in v's own cell when nothing
// else holds it.
void val_assign_small_dec_slow(Interpreter& interp, Value& v, const SmallDec& x);
inline void val_assign_small_dec(Interpreter& interp, Value& v, const SmallDec& x) {
    ValueCell* c = v.cell();
    // (a fraction, the usual result, into a short cell nothing else holds)
    if (c && c->refs == 1 && x.exp < 0 && x.coef != 0 && !c->number && c->store && c->store->max == kValShortText) {
        c->numstate = kNumDec;
        c->ival = static_cast<std::int64_t>(static_cast<std::uint64_t>(x.coef));
        c->dhi = static_cast<std::uint64_t>(x.coef >> 64);
        c->dexp = x.exp;
        c->dneg = x.neg ? 1 : 0;
        c->lazy = 1;
        c->skip = 0;
        c->cased = 0;
        return;
    }
    val_assign_small_dec_slow(interp, v, x);
}

// Number of decimal digits of |v|.
int val_int_digit_count(std::int64_t v);
bool val_int_fits_digits(std::int64_t v, int digits);
inline bool val_small_int(const Value& v, int digits, std::int64_t* out) {
    if (v.is_int()) {
        *out = v.int_value();
        return val_int_fits_digits(*out, digits);
    }
    return val_small_int_slow(v, digits, out);
}
// 10**digits (digits clamped to 0..18): |v| < val_int_digit_limit(d) when v has
// at most d digits.
inline std::uint64_t val_int_digit_limit(int digits) {
    // (entry 0 is 0: no number fits no digits)
    static constexpr std::uint64_t kLimit[19] = {
        0ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
        1000000000000000000ull};
    if (static_cast<unsigned>(digits) <= 18) [[likely]] return kLimit[digits];
    return digits < 0 ? 0 : kLimit[18];
}
inline bool val_int_below_limit(std::int64_t v, std::uint64_t limit) {
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return u < limit;
}
// Whether |v| has at most `digits` decimal digits.
inline bool val_int_fits_digits(std::int64_t v, int digits) {
    static constexpr std::uint64_t kPow10[19] = {
        1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
        1000000000000000000ull};
    // Direct whole numbers never exceed 18 digits, so sums of two never overflow.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return digits > 0 && u < kPow10[digits > 18 ? 18 : digits];
}
