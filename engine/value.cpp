// REXX values: cells from free lists, short texts kept with their cells,
// the small whole numbers' texts, and reading values as whole numbers.
#include "engine/value.h"

#include <cstdlib>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/strings.h"
#include "math/decimal.h"

namespace {

// ---- Value cells, from a free list ----

// The free lists live as long as the process (no teardown at exit).
std::vector<ValueCell*>& g_free_cells = *new std::vector<ValueCell*>;

ValueCell* new_cell(StrPtr text) {
    ValueCell* c;
    if (!g_free_cells.empty()) {
        c = g_free_cells.back();
        g_free_cells.pop_back();
        new (c) ValueCell{1, kNumUnknown, 0, std::move(text)};
    } else {
        c = new ValueCell{1, kNumUnknown, 0, std::move(text)};
    }
    pool_poison_tail(c->store.get(), 0);
    return c;
}

// Cells of short values keep their string when freed: making a short value
// then costs neither a string from the pools nor giving one back. Their
// strings all have room for kShortText bytes, so any short text fits.
constexpr std::int32_t kShortText = kValShortText;  // with the string's header, a 32-byte chunk
constexpr int kShortCells = 4096;
ValueCell* g_short_cells[kShortCells];
int g_short_count = 0;

// Under AddressSanitizer a short cell given back is poisoned with its string
// and waits in a quarantine before it is reused; other cells are not kept
// at all, so that the sanitizer sees a use of a freed cell.
#if TOLMAR_POOL_POISONING
constexpr std::size_t kFreeCells = 0;
PoolQuarantine<ValueCell, 1024>& g_held_cells = *new PoolQuarantine<ValueCell, 1024>;
#else
constexpr std::size_t kFreeCells = 4096;
#endif

// Puts a short cell (with no reference) on its free list.
inline void keep_short_cell(ValueCell* c) {
#if TOLMAR_POOL_POISONING
    pool_poison_string(c->store.get());
    POOL_POISON(c, sizeof(ValueCell));
    c = g_held_cells.hold(c);
    if (!c) return;
#endif
    g_short_cells[g_short_count++] = c;
}

}  // namespace

void Value::free_cell(ValueCell* c) {
    if (c->store && c->store->max == kShortText && !c->number && g_short_count < kShortCells) [[likely]] {
        // kept as it is; val_make resets the rest when it takes it again
        keep_short_cell(c);
        return;
    }
    StrPtr kept;
    if (c->store && c->store->max == kShortText && g_short_count < kShortCells) kept = std::move(c->store);
    c->store.reset();
    if (c->number) [[unlikely]] {
        delete c->number;
        c->number = nullptr;
    }
    c->~ValueCell();
    if (kept) {
        new (c) ValueCell{0, kNumUnknown, 0, std::move(kept)};
        keep_short_cell(c);
        return;
    }
    if (g_free_cells.size() < kFreeCells) g_free_cells.push_back(c);
    else ::operator delete(c);
}

namespace {
// The cell's text was rewritten in place: what was known of it as a number
// no longer holds.
void text_changed(ValueCell* c) {
    c->numstate = kNumUnknown;
    c->lazy = 0;
    c->cased = 0;
    c->ival = 0;
    if (c->number) [[unlikely]] {
        delete c->number;
        c->number = nullptr;
    }
}
}  // namespace

char* val_append_space(Interpreter& interp, Value& v, std::int64_t add) {
    ValueCell* c = v.cell();
    if (!c || c->refs != 1) return nullptr;
    if (c->lazy) val_cell_write_text(*c);
    CountedString* t = c->store.get();
    std::int64_t len = t->len;
    std::int64_t need = len + add;
    if (need - c->skip > kMaxStringLength) raise_error(interp, 5, 0);
    if (need > t->max) {
        // (the bytes the cell skips are left behind)
        len -= c->skip;
        need -= c->skip;
        std::int64_t cap = std::min<std::int64_t>(kMaxStringLength, std::max<std::int64_t>(need, 2 * len + 16));
        StrPtr grown(pool_get_string(interp, cap));
        std::memcpy(grown->value, t->value + c->skip, static_cast<std::size_t>(len));
        c->store = std::move(grown);
        c->skip = 0;
        t = c->store.get();
    }
    pool_unpoison_string(t);
    t->len = static_cast<std::int32_t>(need);
    t->value[need] = '\0';
    pool_poison_tail(t, c->skip);
    text_changed(c);
    return t->value + len;
}

bool val_append_in_place(Interpreter& interp, Value& v, std::string_view add, bool blank) {
    char* out = val_append_space(interp, v, static_cast<std::int64_t>(add.size()) + (blank ? 1 : 0));
    if (!out) return false;
    if (blank) *out++ = ' ';
    if (!add.empty()) std::memcpy(out, add.data(), add.size());
    return true;
}

IntText::IntText(std::int64_t v) {
    char* end = buf + sizeof buf;
    char* p = end;
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // (two digits at a time)
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    while (u >= 100) {
        const unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        p -= 2;
        p[0] = kPairs[2 * r];
        p[1] = kPairs[2 * r + 1];
    }
    if (u >= 10) {
        p -= 2;
        p[0] = kPairs[2 * u];
        p[1] = kPairs[2 * u + 1];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    if (v < 0) *--p = '-';
    view = std::string_view(p, static_cast<std::size_t>(end - p));
}

namespace {
// Copies n <= kShortText bytes with a few fixed-size moves.
inline void copy_short(char* d, const char* s, std::size_t n) {
    if (n >= 8) {
        std::uint64_t a, b;
        if (n > 16) {
            std::uint64_t m;
            std::memcpy(&a, s, 8);
            std::memcpy(&m, s + 8, 8);
            std::memcpy(&b, s + n - 8, 8);
            std::memcpy(d, &a, 8);
            std::memcpy(d + 8, &m, 8);
            std::memcpy(d + n - 8, &b, 8);
        } else {
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + n - 8, 8);
            std::memcpy(d, &a, 8);
            std::memcpy(d + n - 8, &b, 8);
        }
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}

// Values of one byte are shared: cells that live as long as the process.
Value one_byte_value(Interpreter& interp, unsigned char b) {
    static ValueCell* cells[256];
    ValueCell*& c = cells[b];
    if (!c) {
        char t = static_cast<char>(b);
        c = new_cell(str_make(interp, &t, 1));  // the table's own reference keeps it
    }
    ++c->refs;
    return Value::adopt(c);
}
}  // namespace

// A cell of a short value, with one reference and nothing known of its
// text; its string has room for kShortText bytes.
inline ValueCell* short_cell(Interpreter& interp) {
    ValueCell* c;
    if (g_short_count > 0) [[likely]] {
        c = g_short_cells[--g_short_count];
        POOL_UNPOISON(c, sizeof(ValueCell));
        c->refs = 1;
        c->numstate = kNumUnknown;
        c->ival = 0;
        c->skip = 0;
        c->cased = 0;
        c->lazy = 0;
    } else {
        c = new_cell(StrPtr(pool_get_string(interp, kShortText)));
    }
    pool_unpoison_string(c->store.get());
    return c;
}

Value val_make(Interpreter& interp, std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(kShortText)) return Value::adopt(new_cell(str_make(interp, bytes)));
    if (bytes.size() == 1) return one_byte_value(interp, static_cast<unsigned char>(bytes[0]));
    ValueCell* c = short_cell(interp);
    CountedString* t = c->store.get();
    copy_short(t->value, bytes.data(), bytes.size());
    t->len = static_cast<std::int32_t>(bytes.size());
    t->value[bytes.size()] = '\0';
    pool_poison_tail(t, 0);
    return Value::adopt(c);
}

Value val_adopt(Interpreter&, StrPtr s) { return Value::adopt(new_cell(std::move(s))); }

namespace {
// A plainly written whole number of at most 18 digits.
bool plain_int(std::string_view s, std::int64_t* out) {
    std::size_t i = 0, n = s.size();
    bool neg = false;
    if (n && s[0] == '-') { neg = true; i = 1; }
    if (i >= n || n - i > 18) return false;
    if (s[i] == '0' && (n - i > 1 || neg)) return false;
    std::int64_t v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    *out = neg ? -v : v;
    return true;
}

constexpr int kSmallCells = 1024;
ValueCell* g_small_cells[kSmallCells];
}  // namespace

Value val_from_text(Interpreter& interp, std::string_view bytes) {
    std::int64_t v;
    if (bytes.size() <= 18 && plain_int(bytes, &v)) return Value::of_int(v);
    return val_make(interp, bytes);
}

void val_assign_text(Interpreter& interp, Value& v, std::string_view bytes) {
    std::int64_t iv;
    const bool may_be_int = !bytes.empty() && (bytes[0] == '-' || (bytes[0] >= '0' && bytes[0] <= '9'));
    if (may_be_int && bytes.size() <= 18 && plain_int(bytes, &iv)) {
        v = Value::of_int(iv);
        return;
    }
    ValueCell* c = v.cell();
    if (c && c->refs == 1 && c->store && bytes.size() <= static_cast<std::size_t>(c->store->max) &&
        (c->store->max <= 64 || bytes.size() >= static_cast<std::size_t>(c->store->max) / 4)) {
        CountedString* t = c->store.get();
        c->skip = 0;
        pool_unpoison_string(t);
        if (bytes.size() <= static_cast<std::size_t>(kShortText)) copy_short(t->value, bytes.data(), bytes.size());
        else std::memmove(t->value, bytes.data(), bytes.size());
        t->len = static_cast<std::int32_t>(bytes.size());
        t->value[t->len] = '\0';
        pool_poison_tail(t, 0);
        text_changed(c);
        return;
    }
    v = val_make(interp, bytes);
}

namespace {
// The process-lifetime cell of a whole number from 0 to kSmallCells - 1,
// made on first use.
ValueCell* small_cell(Interpreter& interp, std::int64_t i) {
    ValueCell*& c = g_small_cells[i];
    if (!c) {
        IntText t(i);
        c = new_cell(str_make(interp, t.view));
        c->numstate = kNumInt;
        c->ival = i;
    }
    return c;
}
}  // namespace

const CountedString* val_small_int_text(Interpreter& interp, std::int64_t i) {
    if (i < 0 || i >= kSmallCells) return nullptr;
    return small_cell(interp, i)->store.get();
}

Value val_adopt_text(Interpreter& interp, StrPtr s) {
    std::int64_t v;
    if (s->len <= 18 && plain_int(s->view(), &v)) return Value::of_int(v);
    return val_adopt(interp, std::move(s));
}

namespace {
constexpr int kCacheHolds = 4;
Value* g_cache_holds[kCacheHolds] = {};  // (constant-initialised: caches register during start-up)
int g_cache_hold_count = 0;
}  // namespace

void val_register_cache_hold(Value* holder) {
    if (g_cache_hold_count == kCacheHolds) std::abort();  // (a fault of the program: more caches than room)
    g_cache_holds[g_cache_hold_count++] = holder;
}

bool val_take_cache_hold(const ValueCell* c) {
    for (int i = 0; i < g_cache_hold_count; ++i) {
        if (g_cache_holds[i]->cell() == c) {
            g_cache_holds[i]->reset();
            return true;
        }
    }
    return false;
}

bool val_narrow_in_place(Value& v, std::string_view piece, int refs) {
    ValueCell* c = v.cell();
    if (!c) return false;
    if (c->refs != refs && !(c->refs == refs + 1 && val_take_cache_hold(c))) return false;
    if (c->lazy) val_cell_write_text(*c);
    CountedString* t = c->store.get();
    const char* begin = t->value + c->skip;
    const char* end = t->value + t->len;
    if (piece.data() < begin || piece.data() > end || piece.size() > static_cast<std::size_t>(end - piece.data()))
        return false;
    if (t->max > 64 && piece.size() < static_cast<std::size_t>(t->max) / 4) return false;  // release the buffer
    std::int64_t ignored;
    if (piece.size() <= 18 && plain_int(piece, &ignored)) return false;  // held as a number instead
    std::size_t from = static_cast<std::size_t>(piece.data() - t->value);
    pool_unpoison_string(t);
    if (t->max <= 64 && from) {
        // a short string: moving its bytes costs no more than skipping them
        std::memmove(t->value, piece.data(), piece.size());
        from = 0;
    }
    c->skip = static_cast<std::int32_t>(from);
    t->len = static_cast<std::int32_t>(from + piece.size());
    t->value[t->len] = '\0';
    pool_poison_tail(t, c->skip);
    const std::uint8_t cased = c->cased;  // a part of a text in one case is in that case
    text_changed(c);
    c->cased = cased;
    return true;
}

void val_mark_cased(Value& v, std::uint8_t fold) {
    if (ValueCell* c = v.cell()) {
        c->cased = fold;
        c->cased_gen = char_case_generation();
    }
}

bool val_is_cased(const Value& v, std::uint8_t fold) {
    const ValueCell* c = v.cell();
    return c && c->cased == fold && c->cased_gen == char_case_generation();
}

Value val_as_cell(Interpreter& interp, const Value& v) {
    if (!v.is_int()) return v.has_value() ? v : val_make(interp, "");
    std::int64_t i = v.int_value();
    if (i >= 0 && i < kSmallCells) {
        ValueCell* c = small_cell(interp, i);
        ++c->refs;
        return Value::adopt(c);
    }
    IntText t(i);
    Value r = val_make(interp, t.view);
    r.cell()->numstate = kNumInt;
    r.cell()->ival = i;
    return r;
}

std::string_view val_text_laid_out(const Value& v, IntText& scratch) {
    switch (v.tag()) {
    case Value::kInt:
        new (&scratch) IntText(v.int_value());
        return scratch.view;
    case Value::kCell: return val_cell_text(*v.cell());
    default: return {};
    }
}

StrPtr val_to_str(Interpreter& interp, const Value& v) {
    if (v.is_int()) {
        IntText t(v.int_value());
        return str_make(interp, t.view);
    }
    if (v.cell()) return str_make(interp, val_cell_text(*v.cell()));
    return str_make(interp, std::string_view());
}

int val_int_digit_count(std::int64_t v) {
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    int n = 1;
    while (u >= 10) { u /= 10; ++n; }
    return n;
}

bool val_text_small_int(std::string_view s, int digits, std::int64_t* out) {
    std::size_t i = 0, n = s.size();
    auto blank = [](unsigned char c) { return c == ' ' || char_is(kCharSpace, c); };
    while (i < n && blank(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
        while (i < n && blank(static_cast<unsigned char>(s[i]))) ++i;
    }
    std::size_t start = i;
    while (i < n && s[i] == '0') ++i;
    std::size_t sig = i;
    std::uint64_t u = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        if (i - sig >= 18) return false;
        u = u * 10 + static_cast<unsigned>(s[i] - '0');
        ++i;
    }
    if (i == start) return false;  // no digits
    std::size_t ndig = i - sig;
    while (i < n && blank(static_cast<unsigned char>(s[i]))) ++i;
    if (i != n) return false;
    if (static_cast<int>(ndig) > digits) return false;
    *out = neg ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    return true;
}

namespace {
inline void keep_small_dec(ValueCell* c, const SmallDec& d) {
    c->numstate = kNumDec;
    c->ival = static_cast<std::int64_t>(static_cast<std::uint64_t>(d.coef));
    c->dhi = static_cast<std::uint64_t>(d.coef >> 64);
    c->dexp = d.exp;
    c->dneg = d.neg ? 1 : 0;
}

}  // namespace

void val_classify(ValueCell* c) {
    const std::string_view t = val_cell_text(*c);
    std::int64_t x;
    SmallDec d;
    if (val_text_small_int(t, 18, &x)) {
        c->numstate = kNumInt;
        c->ival = x;
    } else if (sdec_parse(t, d)) {
        keep_small_dec(c, d);
    } else {
        c->numstate = kNumNot;
    }
}

bool val_small_int_slow(const Value& v, int digits, std::int64_t* out) {
    ValueCell* c = v.cell();
    if (!c) return false;
    if (c->numstate == kNumUnknown) val_classify(c);
    if (c->numstate != kNumInt) return false;
    if (digits < 18 && !val_int_fits_digits(c->ival, digits)) return false;
    *out = c->ival;
    return true;
}

bool val_small_dec_slow(const Value& v, SmallDec& out) {
    ValueCell* c = v.cell();
    if (!c) return false;
    if (c->numstate == kNumUnknown) val_classify(c);
    switch (c->numstate) {
    case kNumInt:
        out.neg = c->ival < 0;
        out.coef = c->ival < 0 ? 0 - static_cast<std::uint64_t>(c->ival) : static_cast<std::uint64_t>(c->ival);
        out.exp = 0;
        return true;
    case kNumDec:
        out.coef = static_cast<SdecCoef>(c->dhi) << 64 | static_cast<std::uint64_t>(c->ival);
        out.exp = c->dexp;
        out.neg = c->dneg != 0;
        return true;
    default:
        return false;
    }
}

Value val_from_small_dec(Interpreter& interp, const SmallDec& r) {
    if (r.coef == 0) return Value::of_int(0);
    // (the number its text reads back as: 1E3 shown plainly is 1000, four digits)
    const SmallDec x = sdec_as_shown(r);
    if (x.exp == 0 && sdec_digits(x.coef) <= 18) {
        const auto m = static_cast<std::int64_t>(x.coef);
        return Value::of_int(x.neg ? -m : m);
    }
    // the text is written when something reads it
    ValueCell* c = short_cell(interp);
    keep_small_dec(c, x);
    c->lazy = 1;
    pool_poison_text(c->store.get());
    return Value::adopt(c);
}

void val_assign_small_dec_slow(Interpreter& interp, Value& v, const SmallDec& r) {
    ValueCell* c = v.cell();
    if (c && c->refs == 1 && r.coef != 0 && c->store && c->store->max == kShortText && !c->number) {
        const SmallDec x = sdec_as_shown(r);
        if (x.exp != 0 || sdec_digits(x.coef) > 18) {
            keep_small_dec(c, x);
            c->lazy = 1;
            c->skip = 0;
            c->cased = 0;
            pool_poison_text(c->store.get());
            return;
        }
    }
    v = val_from_small_dec(interp, r);
}

void val_cell_write_text(const ValueCell& cell) {
    // (the text is part of the value, not a change of it)
    ValueCell& c = const_cast<ValueCell&>(cell);
    SmallDec x;
    x.coef = static_cast<SdecCoef>(c.dhi) << 64 | static_cast<std::uint64_t>(c.ival);
    x.exp = c.dexp;
    x.neg = c.dneg != 0;
    char buf[kSdecTextMax];
    const std::size_t n = sdec_write_plain(x, buf);
    if (!c.store || static_cast<std::size_t>(c.store->max) < n) c.store.reset(pool_get_string(static_cast<std::int64_t>(n)));
    CountedString* t = c.store.get();
    pool_unpoison_string(t);
    std::memcpy(t->value, buf, n);
    t->len = static_cast<std::int32_t>(n);
    t->value[n] = '\0';
    pool_poison_tail(t, 0);
    c.skip = 0;
    c.lazy = 0;
}
