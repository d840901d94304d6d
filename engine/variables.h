// Variables: REXX values (strings with their numbers beside them), the
// variable pools of the procedure levels, stems with their tail tables,
// PROCEDURE EXPOSE links, the special dotted variables and the by-name
// operations used by PARSE, VALUE() and SYMBOL().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "front/parser.h"

struct Interpreter;
struct ParseNode;
struct VariablePool;
struct VariableRecord;
struct NodeCache;

// ---- Values ----

// A shared, immutable string value with a lazily classified number. Shared
// by reference count, so an operand borrowed by an operator stays valid
// while the other operand runs code that reassigns the variable.
struct DecimalNumber;
struct ValueCell {
    std::int32_t refs;     // references held by Values
    std::uint8_t numstate; // kNumUnknown, kNumNot or kNumInt
    std::int64_t ival;     // the whole number when numstate == kNumInt
    StrPtr text;           // the bytes of the value (never null)
    DecimalNumber* number = nullptr;  // the text as a decimal number, once a long one was read (owned)
};

enum : std::uint8_t { kNumUnknown = 0, kNumNot = 1, kNumInt = 2 };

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

// Makes `v` the part of its own text that `piece` views, in place, when its
// cell is held by exactly `refs` references (v among them), the piece lies in
// that text, is not a plain whole number and keeps at least a quarter of the
// buffer in use. Returns false, changing nothing, otherwise.
bool val_narrow_in_place(Value& v, std::string_view piece, int refs);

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
inline std::string_view val_text(const Value& v, IntText& scratch) {
    if (ValueCell* c = v.cell()) return c->text.view();
    return val_text_laid_out(v, scratch);
}
inline std::string_view val_cell_text(const ValueCell& c) { return c.text.view(); }

// Appends `blank` (one blank when set) and `add` to the text of a value that
// nobody else holds (a cell with one reference), growing its string
// geometrically so that a loop of appends costs linear time. The number
// and the tail hash kept beside the text are forgotten. Returns false, and
// changes nothing, when the value is not such a cell.
bool val_append_in_place(Interpreter& interp, Value& v, std::string_view add, bool blank);

// A new pooled string with the bytes of the value, owned by the caller.
StrPtr val_to_str(Interpreter& interp, const Value& v);

// Whether the value is a whole number of at most `digits` digits that fits
// 64 bits, in the forms REXX accepts ("12", " -7 ", "+ 3", "007"); stores it.
// Numbers written with a period or an exponent are not taken here.
bool val_small_int_slow(const Value& v, int digits, std::int64_t* out);
// The same test on bytes.
bool text_small_int(std::string_view s, int digits, std::int64_t* out);

// Number of decimal digits of |v|.
int int_digit_count(std::int64_t v);
bool int_fits_digits(std::int64_t v, int digits);
inline bool val_small_int(const Value& v, int digits, std::int64_t* out) {
    if (v.is_int()) {
        *out = v.int_value();
        return int_fits_digits(*out, digits);
    }
    return val_small_int_slow(v, digits, out);
}
// 10**digits (digits clamped to 0..18): |v| < int_digit_limit(d) when v has
// at most d digits.
inline std::uint64_t int_digit_limit(int digits) {
    // (entry 0 is 0: no number fits no digits)
    static constexpr std::uint64_t kLimit[19] = {
        0ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
        1000000000000000000ull};
    if (static_cast<unsigned>(digits) <= 18) [[likely]] return kLimit[digits];
    return digits < 0 ? 0 : kLimit[18];
}
inline bool int_below_limit(std::int64_t v, std::uint64_t limit) {
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return u < limit;
}
// Whether |v| has at most `digits` decimal digits.
inline bool int_fits_digits(std::int64_t v, int digits) {
    static constexpr std::uint64_t kPow10[19] = {
        1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
        1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
        100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
        1000000000000000000ull};
    // Direct whole numbers never exceed 18 digits, so sums of two never overflow.
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return digits > 0 && u < kPow10[digits > 18 ? 18 : digits];
}

// ---- Pools ----

// Operations on the NOVALUE condition: called with the derived name when a
// read finds no value and NOVALUE is not suppressed.
using NovalueHook = void (*)(Interpreter& interp, std::string_view name);
void var_set_novalue_hook(Interpreter& interp, NovalueHook hook);

// Creates the module's state (called once at start-up).
void var_init(Interpreter& interp);

// A new, empty procedure-level pool with a never-repeating epoch.
VariablePool* var_new_pool(Interpreter& interp);
void var_release_pool(Interpreter& interp, VariablePool* pool);
// Makes `pool` the one that symbols are looked up in (the current frame's).
void var_set_current_pool(Interpreter& interp, VariablePool* pool);
VariablePool* var_current_pool(Interpreter& interp);
// PROCEDURE: the pool built by var_expose (else the one in *spare, taken
// from there, else a new one) becomes current; returns it.
VariablePool* var_enter_procedure(Interpreter& interp, VariablePool** spare);
// Leaving a procedure level: releases the pool it owned (when not null),
// keeping it in *spare when that is empty and the pool can be reused as it
// is, and makes `next` current.
void var_leave_level(Interpreter& interp, VariablePool* owned, VariablePool* next, VariablePool** spare);

// ---- Node-based operations (use and fill the symbol node's cache) ----

// The value of a simple, stem or compound symbol node; an unset variable
// gives its (derived) name after the NOVALUE hook. `found` (optional) is
// set to whether the variable had a value.
Value var_get(Interpreter& interp, const ParseNode& node, bool* found = nullptr);
// The value, or nothing when unset, without NOVALUE.
Value var_peek(Interpreter& interp, const ParseNode& node);
// The same, as a pointer to the stored value (null when unset), valid until
// the next change to any variable.
const Value* var_peek_slot(Interpreter& interp, const ParseNode& node);
// A compound node whose tail is one variable holding a whole number, with
// both symbol caches valid: its value as the stem's array of numeric tails
// holds it (or the stem's default value when no tail can hold one), without
// a lookup. Null whenever that does not apply; var_get then does the read.
const Value* var_dense_peek(const ParseNode& node);
// Stores `v` (moved from) into such a node's entry of that array when the
// array holds the entry already; false, changing nothing, otherwise (var_set
// then does it).
bool var_dense_store(const ParseNode& node, Value& v);
// The slot holding the value of a compound node's own variable, the one an
// assignment to it stores into; null when the variable has no value of its
// own (unset, or showing the stem's default). Valid until the next change
// to any variable. Only a whole number may be stored through it (an entry
// of a stem's array may be in a part that holds no cells).
Value* var_compound_own_slot(Interpreter& interp, const ParseNode& node);
// Assigns to the variable of a simple, stem or compound symbol node.
void var_set(Interpreter& interp, const ParseNode& node, Value v);
// The record a simple symbol node refers to in the current pool (created
// when missing); stable while the pool lives.
VariableRecord* var_record(Interpreter& interp, const ParseNode& node);
Value& var_record_value(VariableRecord* rec);

// Releases the cache a symbol node holds (called when a tree is released).
void var_release_node_cache(ParseNode& node);

// The cache of a simple or stem symbol node: the record's value slot and
// the epoch of the pool it was looked up in.
struct SymCache : NodeCache {
    VariableRecord* rec = nullptr;
    Value* value = nullptr;
    std::uint64_t epoch = 0;
    std::uint32_t hash = 0;   // hash of the name
    std::uint32_t id = 0;     // interned name
    std::uint32_t index = 0;  // the record's position in its pool's access order
    std::uint32_t layout = 0; // an access order known to hold the name at that position (0: none)
    bool special = false;     // a dotted name (the special pool)
};
// The value slots of the current pool's records in the order nodes first
// reached them. A node whose cache was made at another depth of the same
// routine finds its record at the same position. Pools whose orders are the
// same sequence of names share a layout number, so a cache that knows the
// layout needs one comparison.
struct VarOrderView {
    Value* const* values = nullptr;
    std::uint32_t size = 0;
    std::uint32_t layout = ~0u;  // (~0u: none that a cache holds)
};
// What the current pool publishes (copied as a whole when the pool changes):
// its order, the slot of its SIGL once stored, and its epoch.
struct VarCurrent {
    VarOrderView order;
    Value* sigl = nullptr;
    std::uint64_t epoch = 0;
};
extern VarCurrent g_var_current;
// Epoch of the current pool (the single interpreter's).
inline std::uint64_t& g_var_epoch = g_var_current.epoch;
inline VarOrderView& g_var_order = g_var_current.order;
// The slot at the cache's position when the current order is the layout
// the cache knows; null otherwise (the lookup then checks the name there
// and the cache learns the layout). The layout alone settles it; the bound
// is checked too because that measured faster in the callers as compiled.
inline Value* var_order_slot(const SymCache* c) {
    return c->layout == g_var_order.layout && c->index < g_var_order.size ? g_var_order.values[c->index] : nullptr;
}
// The value slot of the simple variable `name` in the current pool, cached
// in `slot` (a node's runtime cache) by pool epoch.
Value& var_lookup_slot(Interpreter& interp, std::string_view name, NodeCache*& slot);
inline Value& var_slot_cached(Interpreter& interp, std::string_view name, NodeCache*& slot) {
    auto* c = static_cast<SymCache*>(slot);
    if (c && c->epoch == g_var_epoch) [[likely]] return *c->value;
    return var_lookup_slot(interp, name, slot);
}
// The value slot of a simple symbol node whose cache is valid, or null.
inline Value* var_cached_slot(const ParseNode& node) {
    auto* c = static_cast<SymCache*>(node.extra.cache);
    if (!c) return nullptr;
    if (c->epoch == g_var_epoch) [[likely]] return c->value;
    return var_order_slot(c);
}

// ---- By-name operations ----
// Names are given as written; simple names and stems are upper-cased,
// compound tails are resolved component by component. `level` -1 selects
// the current pool, 0 the special pool, n >= 1 the pool of the procedure
// level n.

// With `quiet` (VALUE()) no NOVALUE is raised for an unset variable.
Value var_get_by_name(Interpreter& interp, std::string_view name, int level = -1, bool* found = nullptr,
                      bool quiet = false);
void var_set_by_name(Interpreter& interp, std::string_view name, Value v, int level = -1);
void var_drop_by_name(Interpreter& interp, std::string_view name);
// Upper-cases the value in place; a stem raises error 32.0.
void var_upper_by_name(Interpreter& interp, std::string_view name);
// The value when the variable has one; nothing otherwise (no NOVALUE).
Value var_exists_by_name(Interpreter& interp, std::string_view name);
// Validity of a name as a symbol: 0 not a symbol, 1 constant, 2 variable.
int var_symbol_class(std::string_view name);

// PROCEDURE EXPOSE: links the caller's variable `name` into the pool being
// built for the new level (created on the first call). `finish` installs it.
void var_expose(Interpreter& interp, std::string_view name);
VariablePool* var_expose_finish(Interpreter& interp);

// ---- Special variables ----
enum SpecialVar : int {
    kSpecialRC = 1, kSpecialResult = 2, kSpecialSigl = 3, kSpecialRS = 4,
    kSpecialMN = 5, kSpecialLine = 6, kSpecialEndOfLine = 7,
};
// Sets RC, RESULT or SIGL (dotted and plain forms) or one of the other
// dotted variables; an unset Value drops them.
void set_special(Interpreter& interp, int which, Value v);
void set_special_number(Interpreter& interp, int which, std::int64_t n);
// The value slot of .SIGL once it was stored.
extern Value* g_sigl_dotted;
// SIGL (both forms) set to the line of a call.
inline void var_set_sigl(Interpreter& interp, std::int64_t line) {
    if (g_var_current.sigl) [[likely]] {
        *g_sigl_dotted = Value::of_int(line);
        *g_var_current.sigl = Value::of_int(line);
        return;
    }
    set_special_number(interp, kSpecialSigl, line);
}
