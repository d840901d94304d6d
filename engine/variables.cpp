// Variables. Each procedure level that has executed PROCEDURE (and the main
// program) owns a pool: a chained hash table of records. A stem record owns
// a second table of its tail records. EXPOSE makes a record of the new pool
// point (`real`) at the caller's record; lookups follow that link.
//
// Symbol nodes cache the record they resolved to together with the epoch of
// the pool the lookup ran in. Every pool gets an epoch from a counter that
// only grows, so a cache made at one procedure level can never look valid at
// another, and records are never freed while a pool that could have cached
// them is alive: a pool is released only after every pool made after it.
#include "engine/variables.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/memory.h"
#include "engine/clauses.h"
#include "front/tree.h"
#include "math/decimal.h"

// ---- Records and tables ----

struct VarTable;
struct TailTable;

struct VariableRecord {
    VariableRecord* next;   // bucket chain
    // The caller's record this one is exposed to (with the low bit set), or
    // for a stem its tail table, or 0: an exposed record's tails are its
    // caller's, so it has none of its own.
    std::uintptr_t link;
    Value value;            // the value; unset when the variable has none
    std::uint32_t hash;     // hash of the name
    std::uint32_t len;      // name length
    std::uint32_t id;       // interned name id once in its pool's access order (0: not)
    std::uint32_t order;    // position in that order
    union {
        char inl[16];
        char* heap;
    } n;                    // the name (inline when it fits)

    std::string_view name() const { return {len <= sizeof n.inl ? n.inl : n.heap, len}; }
    VariableRecord* real() const { return link & 1 ? reinterpret_cast<VariableRecord*>(link - 1) : nullptr; }
    TailTable* tails() const { return link & 1 ? nullptr : reinterpret_cast<TailTable*>(link); }
    void set_real(VariableRecord* r) { link = reinterpret_cast<std::uintptr_t>(r) | 1; }  // (its tails gone before)
    void set_tails(TailTable* t) { link = reinterpret_cast<std::uintptr_t>(t); }
};
static_assert(alignof(VariableRecord) >= 2);

// The values of the tails 0, 1, 2 ... of a stem, in chunks of kChunk values
// made as tails are stored: growing moves no value and touches no memory
// beyond the chunk it adds. The chunks cover the tails from 0 up, without a
// gap; the first chunk starts small and doubles. A tail too far beyond the
// chunks, or in a chunk after one that is mostly empty, is not taken (it
// becomes a record).
//
// Each chunk's address carries one bit: set once a value with a cell went
// into the chunk. In a chunk without it every entry is a whole number or
// unset, so storing a whole number there need not read what it replaces
// (nothing to release): a loop writing numbers over a large array does not
// wait for each entry to come from memory.
class DenseArray {
public:
    static constexpr unsigned kShift = 8;
    static constexpr std::uint32_t kChunk = 1u << kShift;

    DenseArray() = default;
    DenseArray(const DenseArray&) = delete;
    DenseArray& operator=(const DenseArray&) = delete;
    ~DenseArray() { clear(); }

    // The entry of tail i (unset when the tail has no value here), or null
    // when no chunk holds it. For reading only: stores go through store.
    const Value* find(std::uint32_t i) const {
        if (i >= bound_) return nullptr;
        return chunk(i >> kShift) + (i & (kChunk - 1));
    }
    // Stores `v` (moved from) as the value of tail i when a chunk holds the
    // tail; false, changing nothing, otherwise.
    bool store_existing(std::uint32_t i, Value& v) {
        if (i >= bound_) return false;
        std::uintptr_t& c = chunks_[i >> kShift];
        Value* d = reinterpret_cast<Value*>(c & ~kHasCells) + (i & (kChunk - 1));
        if (v.is_cell()) {
            c |= kHasCells;
        } else if (!(c & kHasCells)) {
            d->replace_plain(std::move(v));
            return true;
        }
        *d = std::move(v);
        return true;
    }
    // The same for a value without a cell, only when the tail's chunk holds
    // no cells either (nothing to release); false otherwise.
    bool store_plain(std::uint32_t i, Value& v) {
        if (i >= bound_) return false;
        const std::uintptr_t c = chunks_[i >> kShift];
        if (c & kHasCells) return false;
        reinterpret_cast<Value*>(c)[i & (kChunk - 1)].replace_plain(std::move(v));
        return true;
    }
    // The same, adding a chunk for the tail when it may.
    bool store(std::uint32_t i, Value&& v) {
        if (i >= bound_ && !make(i)) return false;
        return store_existing(i, v);
    }
    // Takes the value of tail i out (the entry becomes unset).
    Value take(std::uint32_t i) {
        if (i >= bound_) return Value();
        Value* d = chunk(i >> kShift) + (i & (kChunk - 1));
        Value r = std::move(*d);
        return r;
    }
    // Every value and every chunk goes.
    void clear() {
        for (std::uint32_t c = 0; c < count_; ++c) delete[] chunk(c);
        delete[] chunks_;
        chunks_ = nullptr;
        count_ = cap_ = first_cap_ = bound_ = 0;
    }

private:
    static constexpr std::uintptr_t kHasCells = 1;  // (chunks are allocated at even addresses)

    Value* chunk(std::uint32_t c) const { return reinterpret_cast<Value*>(chunks_[c] & ~kHasCells); }
    // Whether fewer than an eighth of the entries of chunk c hold a value.
    bool mostly_empty(std::uint32_t c) const {
        const std::uint32_t n = c == 0 ? first_cap_ : kChunk;
        std::uint32_t set = 0;
        for (std::uint32_t k = 0; k < n; ++k) set += chunk(c)[k].has_value() ? 1 : 0;
        return set < kChunk / 8;
    }
    // Makes an entry for tail i; false when it may not.
    bool make(std::uint32_t i) {
        const std::uint32_t c = i >> kShift;
        if (c > count_) return false;  // beyond the next chunk
        if (c == count_ && c > 0 && mostly_empty(c - 1)) return false;
        if (c == count_) {
            if (count_ == cap_) {
                std::uint32_t ncap = cap_ ? cap_ * 2 : 4;
                auto* nt = new std::uintptr_t[ncap];
                for (std::uint32_t k = 0; k < count_; ++k) nt[k] = chunks_[k];
                delete[] chunks_;
                chunks_ = nt;
                cap_ = ncap;
            }
            if (c > 0) {
                if (first_cap_ < kChunk) grow_first(kChunk);  // only the last chunk may be short
                chunks_[count_++] = reinterpret_cast<std::uintptr_t>(new Value[kChunk]);
                bound_ = count_ * kChunk;
                return true;
            }
            chunks_[count_++] = 0;
        }
        // the first chunk, grown to hold tail i
        std::uint32_t ncap = first_cap_ ? first_cap_ : 8;
        while (ncap <= i) ncap *= 2;
        grow_first(ncap > kChunk ? kChunk : ncap);
        return true;
    }
    void grow_first(std::uint32_t ncap) {
        auto* nc = new Value[ncap];
        Value* old = chunk(0);
        for (std::uint32_t k = 0; k < first_cap_; ++k) nc[k] = std::move(old[k]);
        delete[] old;
        chunks_[0] = reinterpret_cast<std::uintptr_t>(nc) | (chunks_[0] & kHasCells);
        first_cap_ = ncap;
        if (count_ == 1) bound_ = ncap;
    }

    std::uintptr_t* chunks_ = nullptr;  // chunk addresses, with kHasCells
    std::uint32_t count_ = 0;      // chunks in use (tails 0 to count_ * kChunk - 1)
    std::uint32_t cap_ = 0;        // entries of chunks_
    std::uint32_t first_cap_ = 0;  // values the first chunk holds (all kChunk once a second one exists)
    std::uint32_t bound_ = 0;      // tails below this have an entry
};
static_assert(alignof(Value) >= 2);

struct VarTable {
    VariableRecord** buckets = nullptr;  // (`few` while there are at most kFewBuckets)
    std::uint32_t mask = 0;
    std::uint32_t count = 0;
    // The buckets of a table made small (a procedure's pool holding a
    // variable or two), without an allocation of their own.
    static constexpr std::uint32_t kFewBuckets = 2;
    VariableRecord* few[kFewBuckets] = {};
    VarTable() = default;
    VarTable(const VarTable&) = delete;
    VarTable& operator=(const VarTable&) = delete;
};

// A stem's table of its tails.
struct TailTable : VarTable {
    // Values of the tails 0, 1, 2 ... written as plain whole numbers, kept
    // in an array (an unset entry has no such tail). A tail lives either
    // here or as a record, never in both; records are needed for dropped
    // and exposed tails.
    DenseArray dense;
    std::uint32_t int_records = 0;  // records whose name is such a tail
};

// Layout numbers: the empty order is kEmptyLayout, and each order extended
// by one name has the number that order and name were first given. Past
// kMaxLayouts new orders get kNoLayout, which no cache ever holds.
constexpr std::uint32_t kEmptyLayout = 1;
constexpr std::uint32_t kNoLayout = ~0u;
constexpr std::uint32_t kMaxLayouts = 1u << 16;
// One slot of the layout table: the layout of order `parent` followed by
// name `id` is `child` (0: a free slot).
struct LayoutEntry {
    std::uint32_t parent, id, child;
};
constexpr std::uint32_t kLayoutSlots = 2 * kMaxLayouts;  // (a power of two, never more than half full)

// The records of a pool in the order symbol nodes first reached them, and
// beside them their value slots; the first kFew of each are held in place,
// so that the order of a procedure's pool of a variable or two needs no
// allocation. The slots and their count are kept in what the pool
// publishes when it becomes current (`pub`, copied as a whole), with the
// pool's layout number, SIGL's slot and its epoch.
class AccessOrder {
public:
    static constexpr std::uint32_t kFew = 2;
    AccessOrder() { pub.order.values = few_vals_; pub.order.size = 0; pub.order.layout = kEmptyLayout; }
    AccessOrder(const AccessOrder&) = delete;
    AccessOrder& operator=(const AccessOrder&) = delete;
    ~AccessOrder() { clear(); }
    VarCurrent pub;

    std::uint32_t size() const { return pub.order.size; }
    VariableRecord* const* records() const {
        const std::uint32_t n = size();
        return n <= kFew ? few_recs_ : reinterpret_cast<VariableRecord* const*>(pub.order.values + capacity(n));
    }
    VariableRecord* operator[](std::size_t i) const { return records()[i]; }
    VariableRecord* const* begin() const { return records(); }
    VariableRecord* const* end() const { return records() + size(); }
    Value* const* values() const { return pub.order.values; }
    void clear() {
        if (size() > kFew) std::free(vals());
        pub.order.values = few_vals_;
        pub.order.size = 0;
    }
    void push(VariableRecord* r, Value* v) {
        const std::uint32_t n = size();
        if (n >= kFew && (n == kFew || n == capacity(n))) grow(n);
        pub.order.size = n + 1;
        const_cast<VariableRecord**>(records())[n] = r;  // (where the new count finds them)
        vals()[n] = v;
    }

private:
    // Beyond the few in place the slots and records share one block, made
    // for 8, 32, 128 ... (the smallest 2 * 4^k that holds n, k >= 1): its
    // size follows from the count, which only grows until clear().
    static std::uint32_t capacity(std::uint32_t n) {
        const std::uint32_t t = (n - 1) >> 1;
        const int bits = 32 - __builtin_clz(t);
        return 2u << (2 * ((bits + 1) / 2));
    }
    Value** vals() const { return const_cast<Value**>(pub.order.values); }
    // Moves the n entries, filling their storage, to a block with room for more.
    void grow(std::uint32_t n) {
        const std::uint32_t cap = capacity(n + 1);
        auto* block = static_cast<void**>(std::malloc(sizeof(void*) * 2 * cap));
        if (!block) throw std::bad_alloc();
        std::memcpy(block, vals(), sizeof(Value*) * n);
        std::memcpy(block + cap, records(), sizeof(VariableRecord*) * n);
        if (n > kFew) std::free(vals());
        pub.order.values = reinterpret_cast<Value**>(block);
    }
    Value* few_vals_[kFew];
    VariableRecord* few_recs_[kFew];
};

struct VariablePool {
    // Pools come from a store of their own (one per level of a deep recursion).
    static void* operator new(std::size_t size);
    static void operator delete(void* p);
    VarTable table;
    // Records in the order symbol nodes first reached them. A node keeps
    // its record's position: a routine running at another depth finds its
    // variables at the same positions of its own pool.
    AccessOrder order;  // (the value slots with links followed)
    // (its epoch, layout number and SIGL's slot are order.pub's)
    // The positions in the order, plus one, of RC and RESULT once stored
    // ([which - 1]; 0: not yet, or at a position too far to be kept here).
    std::uint16_t plain[2] = {};
    // SIGL as the last call from this level set it, while the pool has no
    // record of that name (sigl_pending): the record is made only when
    // something looks at the pool's variables by name (materialize_sigl).
    std::int32_t sigl_line = 0;
    bool sigl_pending = false;
    // The pool was emptied keeping its records (values unset, no links):
    // node caches made with its epoch still name the right records, so a
    // pool taken again for the next call keeps its epoch.
    bool warm = false;
    // Leaving takes the general path: EXPOSE linked a record of the pool to
    // the caller's, or its order holds a stem or more than 8 records.
    bool slow_leave = false;

    // The value slot of RC, RESULT or SIGL once stored, else null.
    Value* plain_slot(int which) const {
        if (which == kSpecialSigl) return order.pub.sigl;
        const std::uint32_t at = plain[which - 1];
        return at ? order.values()[at - 1] : nullptr;
    }
    // Keeps the slot of RC, RESULT or SIGL, whose record is `own`.
    void keep_plain(int which, const VariableRecord* own) {
        if (which == kSpecialSigl) order.pub.sigl = order.values()[own->order];
        else plain[which - 1] = own->order < 0xFFFF ? static_cast<std::uint16_t>(own->order + 1) : 0;
    }
    // What the pool publishes when it becomes current: the view of its
    // order, SIGL's slot and its epoch.
    const VarCurrent& published() const { return order.pub; }
    void forget_order() {  // plain[] and the order emptied
        for (std::uint16_t& at : plain) at = 0;
        order.pub.sigl = nullptr;
        sigl_pending = false;
        slow_leave = false;
        order.pub.order.layout = kEmptyLayout;
        order.clear();
    }
};

namespace {
RecordStore<VariablePool>& g_pool_store = *new RecordStore<VariablePool>;
}  // namespace

void* VariablePool::operator new(std::size_t) { return g_pool_store.get(); }  // (nothing derives from it)
void VariablePool::operator delete(void* p) { g_pool_store.give(p); }

namespace {

constexpr std::size_t kSlab = 512;
std::vector<VariableRecord*>& g_free_records = *new std::vector<VariableRecord*>;

VariableRecord* new_record(std::string_view name, std::uint32_t hash) {
    if (g_free_records.empty()) {
        auto* slab = static_cast<VariableRecord*>(::operator new(sizeof(VariableRecord) * kSlab));
        for (std::size_t i = kSlab; i-- > 0;) g_free_records.push_back(slab + i);
    }
    VariableRecord* r = g_free_records.back();
    g_free_records.pop_back();
    new (r) VariableRecord{nullptr, 0, Value(), hash, static_cast<std::uint32_t>(name.size()), 0, 0, {}};
    if (name.size() <= sizeof r->n.inl) {
        std::memcpy(r->n.inl, name.data(), name.size());
    } else {
        r->n.heap = new char[name.size()];
        std::memcpy(r->n.heap, name.data(), name.size());
    }
    return r;
}

void free_table(VarTable& t);

void free_record(VariableRecord* r) {
    if (TailTable* t = r->tails()) { free_table(*t); delete t; }
    if (r->len > sizeof r->n.inl) delete[] r->n.heap;
    r->~VariableRecord();
    g_free_records.push_back(r);
}

void table_init(VarTable& t, std::uint32_t size) {
    t.buckets = size <= VarTable::kFewBuckets ? t.few : new VariableRecord*[size]();
    t.mask = size - 1;
    t.count = 0;
}

// Releases every record; the bucket array stays, emptied.
void clear_table(VarTable& t) {
    if (!t.buckets) return;
    if (t.count) {
        for (std::uint32_t i = 0; i <= t.mask; ++i) {
            VariableRecord* r = t.buckets[i];
            while (r) { VariableRecord* nx = r->next; free_record(r); r = nx; }
            t.buckets[i] = nullptr;
        }
    }
    t.count = 0;
}

void free_buckets(VarTable& t) {
    if (t.buckets != t.few) delete[] t.buckets;
}

void free_table(VarTable& t) {
    clear_table(t);
    free_buckets(t);
    t.buckets = nullptr;
}

// Digit runs hash to their value, so numeric tails 1, 2, 3 ... fill
// neighbouring buckets; other bytes are mixed in multiplicatively.
std::uint32_t hash_name(std::string_view s) {
    std::uint32_t h = 0, run = 0;
    bool other = false;
    for (unsigned char c : s) {
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
        } else if (c != '.') {
            h = (h ^ run) * 16777619u;
            h = (h ^ c) * 16777619u;
            h ^= h >> 13;
            run = 0;
            other = true;
        }
    }
    return other ? h + run : run;
}

void table_grow(VarTable& t) {
    std::uint32_t size = (t.mask + 1) * 4;
    auto** nb = new VariableRecord*[size]();
    for (std::uint32_t i = 0; i <= t.mask; ++i) {
        VariableRecord* r = t.buckets[i];
        while (r) {
            VariableRecord* nx = r->next;
            std::uint32_t b = r->hash & (size - 1);
            r->next = nb[b];
            nb[b] = r;
            r = nx;
        }
    }
    free_buckets(t);
    t.buckets = nb;
    t.mask = size - 1;
}

[[gnu::always_inline]] inline VariableRecord* table_find(const VarTable& t, std::string_view name, std::uint32_t h) {
    for (VariableRecord* r = t.buckets[h & t.mask]; r; r = r->next) {
        if (r->hash == h && r->len == name.size() && std::memcmp(r->name().data(), name.data(), name.size()) == 0)
            return r;
    }
    return nullptr;
}

VariableRecord* table_insert(VarTable& t, std::string_view name, std::uint32_t h) {
    if (t.count >= t.mask + 1) table_grow(t);
    VariableRecord* r = new_record(name, h);
    std::uint32_t b = h & t.mask;
    r->next = t.buckets[b];
    t.buckets[b] = r;
    ++t.count;
    return r;
}

VariableRecord* table_get(VarTable& t, std::string_view name, std::uint32_t h, bool create) {
    VariableRecord* r = table_find(t, name, h);
    if (!r && create) r = table_insert(t, name, h);
    return r;
}

inline VariableRecord* follow(VariableRecord* r) {
    while (r && r->real()) r = r->real();
    return r;
}

bool is_stem_name(std::string_view n) { return !n.empty() && n.back() == '.' && n.find('.') == n.size() - 1; }

TailTable* stem_tails(VariableRecord* stem) {
    if (!stem->tails()) {
        auto* t = new TailTable;
        table_init(*t, 16);
        stem->set_tails(t);
    }
    return stem->tails();
}


bool is_special_name(std::string_view n) { return !n.empty() && n[0] == '.'; }

}  // namespace

// ---- Module state ----

namespace {
const char* const kSpecialNames[] = {"", ".RC", ".RESULT", ".SIGL", ".RS", ".MN", ".LINE", ".ENDOFLINE"};
const char* const kPlainNames[] = {"", "RC", "RESULT", "SIGL"};
}  // namespace

struct VariablesState {
    VariablePool* current = nullptr;     // pool of the current level
    std::uint64_t next_epoch = 2;        // epochs never repeat
    VariablePool special;                // the dotted variables
    VariablePool* building = nullptr;    // pool being built by PROCEDURE EXPOSE
    NovalueHook novalue = nullptr;
    std::string tail;                    // buffer in which tails are built
    bool suppress_novalue = false;
    VariableRecord* special_rec[8] = {};  // records of the dotted variables
    std::vector<VariablePool*> spare_pools;  // emptied pools kept for reuse (at most 64)
    std::unordered_map<std::string, std::uint32_t> name_ids;  // interned ids of simple names
    LayoutEntry* layouts = nullptr;      // the layout table (layout_child), made on first use
    std::uint32_t next_layout = kEmptyLayout + 1;
    std::uint32_t sigl_id = 0;           // the interned id of SIGL
    std::uint32_t sigl_hash = 0;         // and its hash
};

template <>
void Owned<VariablesState>::operator()(VariablesState* p) const {
    if (!p) return;
    free_table(p->special.table);
    for (VariablePool* pool : p->spare_pools) {
        POOL_UNPOISON(pool, sizeof(VariablePool));
        free_table(pool->table);
        delete pool;
    }
    std::free(p->layouts);
    delete p;
}

namespace {

VariablesState& vs(Interpreter& interp) { return *interp.variables; }

void note_novalue(Interpreter& interp, std::string_view name) {
    VariablesState& s = vs(interp);
    if (s.novalue && !s.suppress_novalue) s.novalue(interp, name);
}



// Interned ids of the simple names that symbol nodes look up.
std::uint32_t name_id(Interpreter& interp, std::string_view name) {
    auto& ids = vs(interp).name_ids;
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    auto id = static_cast<std::uint32_t>(ids.size() + 1);
    ids.emplace(std::string(name), id);
    return id;
}

// Makes the pool's order, SIGL slot and epoch the current ones.
void publish_order(VariablePool* p) { g_var_current = p ? p->published() : VarCurrent(); }

// The layout of the order `parent` followed by the name `id`, from a table
// of fixed size (kNoLayout once it is full).
std::uint32_t layout_child(Interpreter& interp, std::uint32_t parent, std::uint32_t id) {
    if (parent == kNoLayout) return kNoLayout;
    VariablesState& s = vs(interp);
    if (!s.layouts) {
        // (zeroed pages from the system: only the slots used are ever touched)
        s.layouts = static_cast<LayoutEntry*>(std::calloc(kLayoutSlots, sizeof(LayoutEntry)));
        if (!s.layouts) return kNoLayout;
    }
    LayoutEntry* const table = s.layouts;
    std::uint32_t& next = s.next_layout;
    constexpr std::uint32_t kSlots = kLayoutSlots;
    std::uint32_t i = (parent * 0x9E3779B1u ^ id * 0x85EBCA77u) & (kSlots - 1);
    for (;; i = (i + 1) & (kSlots - 1)) {
        LayoutEntry& e = table[i];
        if (e.child == 0) break;
        if (e.parent == parent && e.id == id) return e.child;
    }
    if (next >= kMaxLayouts) return kNoLayout;
    table[i] = {parent, id, next};
    return next++;
}

// Puts a record of the pool into its access order (once).
void pool_track(Interpreter& interp, VariablePool& p, VariableRecord* r, std::uint32_t id) {
    if (r->id) return;
    r->id = id;
    p.order.pub.order.layout = layout_child(interp, p.order.pub.order.layout, id);
    // (a pool's records are simple variables and stems: only a stem's name ends in a period)
    if (p.order.size() >= 8 || (r->len && r->name().back() == '.')) p.slow_leave = true;
    r->order = static_cast<std::uint32_t>(p.order.size());
    p.order.push(r, &follow(r)->value);
    if (vs(interp).current == &p) publish_order(&p);
}

// Gives a pool whose SIGL was set without a record (sigl_pending) the
// record, holding that line.
[[gnu::noinline]] void materialize_sigl(Interpreter& interp, VariablePool& p) {
    p.sigl_pending = false;
    std::string_view pn = kPlainNames[kSpecialSigl];
    VariableRecord* own = table_get(p.table, pn, hash_name(pn), true);
    pool_track(interp, p, own, name_id(interp, pn));
    VariableRecord* r = follow(own);
    r->value = Value::of_int(p.sigl_line);
    p.keep_plain(kSpecialSigl, own);
    if (vs(interp).current == &p) g_var_current.sigl = &r->value;
}

__attribute__((noinline)) VariableRecord* slot_lookup(Interpreter& interp, std::string_view name, NodeCache*& slot) {
    auto* cache = static_cast<SymCache*>(slot);
    if (!cache) {
        cache = new SymCache;
        cache->hash = hash_name(name);
        cache->special = is_special_name(name);
        cache->id = name_id(interp, name);
        slot = cache;
    }
    VariablesState& s = vs(interp);
    VariableRecord* r;
    if (cache->special) {
        r = follow(table_get(s.special.table, name, cache->hash, true));
        cache->epoch = 1;
    } else {
        VariablePool& p = *s.current;
        if (cache->index < p.order.size() && p.order[cache->index]->id == cache->id) [[likely]] {
            r = p.order[cache->index];
        } else {
            if (p.sigl_pending && cache->id == s.sigl_id) [[unlikely]] materialize_sigl(interp, p);
            r = table_get(p.table, name, cache->hash, true);
            pool_track(interp, p, r, cache->id);
            cache->index = r->order;
        }
        if (r->real()) r = follow(r);
        cache->epoch = p.order.pub.epoch;
        // (the position just found holds for this layout only: with none, for no other either)
        const std::uint32_t layout = p.order.pub.order.layout;
        cache->layout = layout != kNoLayout ? layout : 0;
    }
    cache->rec = r;
    cache->value = &r->value;
    return r;
}


// Record of a simple or stem symbol node, through its cache.
inline VariableRecord* node_record(Interpreter& interp, const ParseNode& node) {
    auto* cache = static_cast<SymCache*>(node.extra.cache);
    if (cache && cache->epoch == g_var_epoch) [[likely]] return cache->rec;
    return slot_lookup(interp, node.name_view(), node.extra.cache);
}

// The hash of a value used as a tail, kept in a cell that holds no number
// (where the number would be) once worked out.
constexpr std::int64_t kHashKnown = std::int64_t(1) << 32;
std::uint32_t cell_tail_hash(ValueCell& c) {
    if (c.numstate == kNumUnknown) {
        const std::string_view t = val_cell_text(c);
        const unsigned folded = t.empty() ? 0u : static_cast<unsigned char>(t[0]) | 0x20u;
        if (folded >= 'a' && folded <= 'z') c.numstate = kNumNot;  // (a word: no number starts with a letter)
        else val_classify(&c);
    }
    if (c.numstate != kNumNot) return hash_name(val_cell_text(c));
    if (!(c.ival & kHashKnown)) c.ival = kHashKnown | hash_name(val_cell_text(c));
    return static_cast<std::uint32_t>(c.ival);
}

// The tail of a compound node: the text of its one variable's value when
// that is all it is (with the value's kept hash), else built in the module
// buffer.
struct Tail {
    std::string_view text;
    std::uint32_t hash;
};

std::string_view build_tail(Interpreter& interp, const ParseNode& node);

Tail node_tail(Interpreter& interp, const ParseNode& node) {
    const ParseNode* t = node.child[0];
    if (t && !t->child[0] && t->kind == NK_TAIL_VAR) {
        VariableRecord* r = node_record(interp, *t);
        if (ValueCell* c = r->value.cell()) return {val_cell_text(*c), cell_tail_hash(*c)};
    }
    std::string_view text = build_tail(interp, node);
    return {text, hash_name(text)};
}

// The tail of a compound node built into the module buffer.
std::string_view build_tail(Interpreter& interp, const ParseNode& node) {
    VariablesState& s = vs(interp);
    s.tail.clear();
    bool first = true;
    for (const ParseNode* p = node.child[0]; p; p = p->child[0]) {
        if (!first) s.tail.push_back('.');
        first = false;
        if (p->kind == NK_TAIL_VAR) {
            VariableRecord* r = node_record(interp, *p);
            if (r->value.has_value()) {
                IntText it;
                s.tail.append(val_text(r->value, it));
            } else {
                s.tail.append(p->name_view());
            }
        } else {
            s.tail.append(p->name_view());
        }
    }
    return s.tail;
}

constexpr std::uint32_t kDenseLimit = 1u << 28;

// A tail written as a plain non-negative whole number below kDenseLimit.
bool tail_index(std::string_view t, std::uint32_t* out) {
    if (t.empty() || t.size() > 9 || (t[0] == '0' && t.size() > 1)) return false;
    std::uint32_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (v >= kDenseLimit) return false;
    *out = v;
    return true;
}

// The value of a compound variable: the tail's, else the stem's default;
// null when it has none. `h` is the tail's hash.
// `maybe_int` false: the tail is known not to be a whole number.
const Value* compound_find(VariableRecord* stem, std::string_view tail, std::uint32_t h, bool maybe_int = true) {
    if (stem->tails()) {
        TailTable& t = *stem->tails();
        std::uint32_t i;
        bool isint = maybe_int && tail_index(tail, &i);
        if (isint) {
            if (const Value* d = t.dense.find(i); d && d->has_value()) return d;
        }
        if (!isint || t.int_records) {
            if (VariableRecord* r = follow(table_find(t, tail, h)))
                return r->value.has_value() ? &r->value : nullptr;
        }
    }
    return stem->value.has_value() ? &stem->value : nullptr;
}

// Reads a compound variable: the tail's value, else the stem's default.
Value compound_read(VariableRecord* stem, std::string_view tail, std::uint32_t h, bool* found) {
    const Value* v = compound_find(stem, tail, h);
    *found = v != nullptr;
    return v ? *v : Value();
}

Value compound_read(VariableRecord* stem, std::string_view tail, bool* found) {
    return compound_read(stem, tail, hash_name(tail), found);
}

// The record of a tail (created when missing, with a value kept in the
// dense array moved into it). `dflt` is the value a new record starts with.
VariableRecord* tail_record(TailTable& t, std::string_view tail, std::uint32_t h, const Value* dflt) {
    VariableRecord* r = table_find(t, tail, h);
    if (r) return r;
    r = table_insert(t, tail, h);
    std::uint32_t i;
    if (tail_index(tail, &i)) {
        ++t.int_records;
        if (Value v = t.dense.take(i); v.has_value()) {
            r->value = std::move(v);
            return r;
        }
    }
    if (dflt) r->value = *dflt;
    return r;
}

VariableRecord* tail_record(TailTable& t, std::string_view tail, const Value* dflt) {
    return tail_record(t, tail, hash_name(tail), dflt);
}

VariableRecord* compound_record(VariableRecord* stem, std::string_view tail) {
    return follow(tail_record(*stem_tails(stem), tail, nullptr));
}

// A compound assignment (`h`: the tail's hash).
void compound_store(VariableRecord* stem, std::string_view tail, std::uint32_t h, Value&& v, bool maybe_int = true) {
    TailTable& t = *stem_tails(stem);
    std::uint32_t i;
    if (maybe_int && tail_index(tail, &i) && (!t.int_records || !table_find(t, tail, h)) && t.dense.store(i, std::move(v)))
        return;
    follow(tail_record(t, tail, h, nullptr))->value = std::move(v);
}
void compound_store(VariableRecord* stem, std::string_view tail, Value&& v) {
    compound_store(stem, tail, hash_name(tail), std::move(v));
}

// A = v for a stem: the stem's own value and every existing tail.
void assign_stem(VariableRecord* stem, const Value& v) {
    stem->value = v;
    if (!stem->tails()) return;
    TailTable& t = *stem->tails();
    t.dense.clear();  // the tails there now read the stem's value
    for (std::uint32_t i = 0; i <= t.mask; ++i)
        for (VariableRecord* r = t.buckets[i]; r; r = r->next) follow(r)->value = v;
}

Value derived_name(Interpreter& interp, std::string_view stem, std::string_view tail) {
    StrPtr s = str_make(interp, stem);
    s = str_cat(interp, std::move(s), tail);
    return val_adopt(interp, std::move(s));
}

Value name_value(Interpreter& interp, const ParseNode& node) { return val_make(interp, node.name_view()); }

// ---- By-name resolution ----

struct NameParts {
    std::string stem;  // upper-cased simple name or stem with its period
    std::string tail;  // resolved tail (compound names)
    bool compound = false;
};

std::string upper_copy(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
    return r;
}

// Splits and resolves a name in `pool` (tail components that name a
// variable with a value contribute that value, others their upper-cased text).
NameParts resolve_name(Interpreter& interp, std::string_view name, VarTable& table) {
    NameParts p;
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == name.size() - 1 || is_special_name(name)) {
        p.stem = upper_copy(name);
        return p;
    }
    p.compound = true;
    p.stem = upper_copy(name.substr(0, dot + 1));
    std::string_view rest = name.substr(dot + 1);
    bool first = true;
    while (true) {
        std::size_t d = rest.find('.');
        std::string_view comp = rest.substr(0, d);
        if (!first) p.tail.push_back('.');
        first = false;
        std::string up = upper_copy(comp);
        bool constant = comp.empty() || (comp[0] >= '0' && comp[0] <= '9');
        VariableRecord* r = constant ? nullptr : follow(table_find(table, up, hash_name(up)));
        if (r && r->value.has_value()) {
            IntText it;
            p.tail.append(val_text(r->value, it));
        } else {
            p.tail.append(up);
        }
        if (d == std::string_view::npos) break;
        rest = rest.substr(d + 1);
    }
    (void)interp;
    return p;
}

VarTable& table_at_level(Interpreter& interp, std::string_view name, int level) {
    VariablesState& s = vs(interp);
    if (is_special_name(name) || level == 0) return s.special.table;
    VariablePool* p = level < 0 ? nullptr : clause_frame_pool_at_level(interp, level);
    if (!p) p = s.current;
    if (p->sigl_pending) materialize_sigl(interp, *p);
    return p->table;
}

}  // namespace

// ---- Public operations ----

void var_init(Interpreter& interp) {
    if (interp.variables) return;
    interp.variables.reset(new VariablesState);
    VariablesState& s = *interp.variables;
    table_init(s.special.table, 16);
    s.special.order.pub.epoch = 1;
    s.tail.reserve(256);
    s.sigl_id = name_id(interp, kPlainNames[kSpecialSigl]);
    s.sigl_hash = hash_name(kPlainNames[kSpecialSigl]);
    g_var_current = VarCurrent();
    set_special(interp, kSpecialEndOfLine, val_make(interp, "\n"));
}

void var_set_novalue_hook(Interpreter& interp, NovalueHook hook) { vs(interp).novalue = hook; }

namespace {
constexpr std::uint32_t kPoolBuckets = VarTable::kFewBuckets;
}  // namespace

VariablePool* var_new_pool(Interpreter& interp) {
    VariablePool* p;
    std::vector<VariablePool*>& spares = vs(interp).spare_pools;
    if (!spares.empty()) {
        p = spares.back();
        spares.pop_back();
        POOL_UNPOISON(p, sizeof(VariablePool));  // (poisoned while spare, under AddressSanitizer)
        if (p->warm) return p;  // same records, same epoch: the callers' caches stay valid
    } else {
        p = new VariablePool;
        table_init(p->table, kPoolBuckets);
    }
    p->order.pub.epoch = vs(interp).next_epoch++;
    return p;
}

namespace {
// Empties a pool for reuse keeping its records when none links elsewhere:
// every value is dropped and every tail table goes. False when it holds a
// link (the records are then freed).
bool pool_cool(VariablePool& pool) {
    VarTable& t = pool.table;
    if (pool.order.size() == t.count) {  // every record is in the order: walk that
        bool linked = false;
        for (VariableRecord* r : pool.order) {
            linked |= r->real() != nullptr;
            r->value.reset();
            if (TailTable* tt = r->tails()) [[unlikely]] { free_table(*tt); delete tt; r->set_tails(nullptr); }
        }
        return !linked;
    }
    for (std::uint32_t i = 0; i <= t.mask; ++i)
        for (VariableRecord* r = t.buckets[i]; r; r = r->next)
            if (r->real()) return false;
    for (std::uint32_t i = 0; i <= t.mask; ++i)
        for (VariableRecord* r = t.buckets[i]; r; r = r->next) {
            r->value.reset();
            if (TailTable* tt = r->tails()) { free_table(*tt); delete tt; r->set_tails(nullptr); }
        }
    return true;
}
}  // namespace

namespace {
// Releases a pool that is not current.
void release_pool(Interpreter& interp, VariablePool* pool) {
    pool->sigl_pending = false;
    std::vector<VariablePool*>& spares = vs(interp).spare_pools;
    if (pool->table.mask + 1 > 64 || spares.size() >= 64) [[unlikely]] {
        free_table(pool->table);
        delete pool;
        return;
    }
    pool->warm = pool->table.count <= 32 && pool_cool(*pool);
    if (!pool->warm) {
        clear_table(pool->table);
        pool->forget_order();
    }
    spares.push_back(pool);
    POOL_POISON(pool, sizeof(VariablePool));
}
}  // namespace

void var_release_pool(Interpreter& interp, VariablePool* pool) {
    if (!pool) return;
    VariablesState& s = vs(interp);
    if (s.current == pool) {
        s.current = nullptr;
        publish_order(nullptr);
    }
    release_pool(interp, pool);
}

namespace {
[[gnu::noinline]] void leave_pool(Interpreter& interp, VariablePool* owned, VariablePool** spare) {
    owned->sigl_pending = false;
    std::vector<VariablePool*>& spares = vs(interp).spare_pools;
    // the common small pool of plain records: emptied in one pass, kept warm
    VarTable& t = owned->table;
    const std::size_t n = owned->order.size();
    bool plain = n == t.count && n <= 32 && t.mask < 64 && (!*spare || spares.size() < 64);
    if (plain) {
        VariableRecord* const* rs = owned->order.records();
        for (std::size_t i = 0; i < n; ++i) {
            VariableRecord* r = rs[i];
            plain &= !r->link;
            r->value.reset();
        }
    }
    if (plain) [[likely]] {
        owned->warm = true;
        if (!*spare) {
            *spare = owned;
        } else {
            spares.push_back(owned);
            POOL_POISON(owned, sizeof(VariablePool));
        }
    } else {
        release_pool(interp, owned);
    }
}

// The usual pool of a few records, all in its order, none linked to the
// caller's, none a stem and none holding a string: their values forgotten,
// the pool kept warm in *spare. False when that does not apply (some values
// may then be forgotten already).
[[gnu::always_inline]] inline bool leave_simple_pool(VariablePool* owned, VariablePool** spare) {
    // (only a stem has tails, and a record outside the order makes the
    // counts differ. A table grows only when it holds as many records as
    // buckets, and only tables of at most 64 buckets are emptied for reuse:
    // one holding 8 records or fewer has at most 32 buckets.)
    const std::uint32_t n = owned->order.size();
    if (*spare || owned->slow_leave || n != owned->table.count) [[unlikely]] return false;
    if (n > 8) __builtin_unreachable();  // (pool_track sets slow_leave as the 9th record comes)
    // (no record is linked: the slots are the records' own)
    Value* const* vs = owned->order.values();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (vs[i]->is_cell()) [[unlikely]] return false;
        vs[i]->replace_plain(Value());
    }
    owned->warm = true;
    owned->sigl_pending = false;
    *spare = owned;
    return true;
}

[[gnu::noinline]] void leave_level_slow(Interpreter& interp, VariablePool* owned, VariablePool* next,
                                        VariablePool** spare) {
    if (owned) leave_pool(interp, owned, spare);
    if (vs(interp).current != next) var_set_current_pool(interp, next);
}
}  // namespace

void var_leave_level(Interpreter& interp, VariablePool* owned, VariablePool* next, VariablePool** spare) {
    if (!owned || !next || !leave_simple_pool(owned, spare)) [[unlikely]] {
        leave_level_slow(interp, owned, next, spare);
        return;
    }
    // (no call on this path: nothing to save)
    vs(interp).current = next;
    publish_order(next);
}

namespace {
// PROCEDURE without a warm pool in *spare: the pool built by EXPOSE, else
// the one in *spare with a new epoch, else a new one.
[[gnu::noinline]] VariablePool* enter_pool_slow(Interpreter& interp, VariablePool** spare) {
    VariablesState& s = vs(interp);
    VariablePool* p = s.building;
    if (p) {
        s.building = nullptr;
    } else if ((p = *spare) != nullptr) {
        *spare = nullptr;
        if (!p->warm) p->order.pub.epoch = s.next_epoch++;
    } else {
        p = var_new_pool(interp);
    }
    s.current = p;
    publish_order(p);
    return p;
}
}  // namespace

VariablePool* var_enter_procedure(Interpreter& interp, VariablePool** spare) {
    VariablesState& s = vs(interp);
    VariablePool* p = *spare;
    if (!p || !p->warm || s.building) [[unlikely]] return enter_pool_slow(interp, spare);
    *spare = nullptr;
    s.current = p;
    publish_order(p);
    return p;
}

VarCurrent g_var_current;
// (a pool publishes its SIGL slot only once .SIGL has a record and this is its slot)
Value* g_sigl_dotted = nullptr;

void var_set_current_pool(Interpreter& interp, VariablePool* pool) {
    vs(interp).current = pool;
    publish_order(pool);
}
VariablePool* var_current_pool(Interpreter& interp) { return vs(interp).current; }

VariableRecord* var_record(Interpreter& interp, const ParseNode& node) { return node_record(interp, node); }
Value& var_lookup_slot(Interpreter& interp, std::string_view name, NodeCache*& slot) {
    return slot_lookup(interp, name, slot)->value;
}
Value& var_record_value(VariableRecord* rec) { return rec->value; }

Value var_peek(Interpreter& interp, const ParseNode& node) {
    if (node.kind == NK_COMPOUND) {
        VariableRecord* stem = node_record(interp, node);
        Tail tail = node_tail(interp, node);
        bool found;
        Value v = compound_read(stem, tail.text, tail.hash, &found);
        return found ? v : Value();
    }
    return node_record(interp, node)->value;
}

namespace {
// The value of a compound node, or null when it has none. A tail that is
// one variable holding a whole number goes to the dense array at once,
// one holding a string to the tail table with the hash its cell keeps.
inline const Value* compound_node_find(Interpreter& interp, const ParseNode& node) {
    VariableRecord* stem = node_record(interp, node);
    const ParseNode* t = node.child[0];
    if (t && t->kind == NK_TAIL_VAR && !t->child[0]) [[likely]] {
        const Value& tv = node_record(interp, *t)->value;
        if (tv.is_int()) {
            const std::int64_t i = tv.int_value();
            TailTable* tt = stem->tails();
            if (!tt) return stem->value.has_value() ? &stem->value : nullptr;
            if (!tt->int_records && i >= 0 && i < kDenseLimit) {
                if (const Value* d = tt->dense.find(static_cast<std::uint32_t>(i)); d && d->has_value()) return d;
                return stem->value.has_value() ? &stem->value : nullptr;
            }
        } else if (ValueCell* c = tv.cell()) {
            if (c->numstate == kNumNot && (c->ival & kHashKnown)) [[likely]] {
                // not a number, its hash kept: straight to the tail table
                if (TailTable* tt = stem->tails()) {
                    if (VariableRecord* r = table_find(*tt, val_cell_text(*c), static_cast<std::uint32_t>(c->ival))) {
                        r = follow(r);
                        return r->value.has_value() ? &r->value : nullptr;
                    }
                }
                return stem->value.has_value() ? &stem->value : nullptr;
            }
            const std::uint32_t h = cell_tail_hash(*c);
            return compound_find(stem, val_cell_text(*c), h, c->numstate != kNumNot);
        }
    }
    std::string_view text = build_tail(interp, node);
    return compound_find(stem, text, hash_name(text));
}
}  // namespace

namespace {
// Stands for the tail table of a stem that has none yet: every tail shows
// the stem's value. Never changed.
TailTable& g_no_tails = *new TailTable;

// The tail table and the whole-number tail of a compound node whose tail is
// one variable, when both symbol caches are valid, the variable holds such a
// number and no record can hold that tail; null otherwise.
inline TailTable* dense_tail(const ParseNode& node, VariableRecord** stem, std::uint32_t* index) {
    auto* sc = static_cast<const SymCache*>(node.extra.cache);
    if (!sc || sc->epoch != g_var_epoch) return nullptr;
    const ParseNode* t = node.child[0];
    if (!t || t->kind != NK_TAIL_VAR || t->child[0]) return nullptr;
    auto* tc = static_cast<const SymCache*>(t->extra.cache);
    if (!tc || tc->epoch != g_var_epoch) return nullptr;
    const Value& tv = *tc->value;
    if (!tv.is_int() || static_cast<std::uint64_t>(tv.int_value()) >= kDenseLimit) return nullptr;
    TailTable* tt = sc->rec->tails() ? sc->rec->tails() : &g_no_tails;
    if (tt->int_records) return nullptr;
    *stem = sc->rec;
    *index = static_cast<std::uint32_t>(tv.int_value());
    return tt;
}
}  // namespace

const Value* var_dense_peek(const ParseNode& node) {
    VariableRecord* stem;
    std::uint32_t i;
    TailTable* tt = dense_tail(node, &stem, &i);
    if (!tt) return nullptr;
    if (const Value* d = tt->dense.find(i); d && d->has_value()) return d;
    return stem->value.has_value() ? &stem->value : nullptr;
}

namespace {
[[gnu::noinline]] bool dense_store_any(TailTable& t, std::uint32_t i, Value& v) { return t.dense.store_existing(i, v); }
}  // namespace

bool var_dense_store(const ParseNode& node, Value& v) {
    VariableRecord* stem;
    std::uint32_t i;
    TailTable* tt = dense_tail(node, &stem, &i);
    if (!tt) return false;  // (g_no_tails has no entry: it is never written)
    // a whole number into a part without cells: nothing to release, no call
    if (!v.is_cell() && tt->dense.store_plain(i, v)) return true;
    return dense_store_any(*tt, i, v);
}

Value* var_compound_own_slot(Interpreter& interp, const ParseNode& node) {
    const Value* v = compound_node_find(interp, node);
    if (!v || v == &node_record(interp, node)->value) return nullptr;  // none, or the stem's default
    return const_cast<Value*>(v);
}

const Value* var_peek_slot(Interpreter& interp, const ParseNode& node) {
    if (node.kind == NK_COMPOUND) return compound_node_find(interp, node);
    VariableRecord* r = node_record(interp, node);
    return r->value.has_value() ? &r->value : nullptr;
}

Value var_get(Interpreter& interp, const ParseNode& node, bool* found) {
    if (node.kind == NK_COMPOUND) {
        if (const Value* v = compound_node_find(interp, node)) [[likely]] {
            if (found) *found = true;
            return *v;
        }
        if (found) *found = false;
        Tail tail = node_tail(interp, node);
        Value dn = derived_name(interp, node.name_view(), tail.text);
        note_novalue(interp, val_cell_text(*dn.cell()));
        return dn;
    }
    VariableRecord* r = node_record(interp, node);
    if (found) *found = r->value.has_value();
    if (r->value.has_value()) return r->value;
    note_novalue(interp, node.name_view());
    return name_value(interp, node);
}

void var_set(Interpreter& interp, const ParseNode& node, Value v) {
    switch (node.kind) {
    case NK_COMPOUND: {
        VariableRecord* stem = node_record(interp, node);
        const ParseNode* t = node.child[0];
        if (t && t->kind == NK_TAIL_VAR && !t->child[0]) [[likely]] {
            const Value& tv = node_record(interp, *t)->value;
            if (tv.is_int() && tv.int_value() >= 0 && tv.int_value() < kDenseLimit) {
                // a whole-number tail: its slot in the dense array when no record can hold it
                TailTable& tt = *stem_tails(stem);
                if (!tt.int_records && tt.dense.store(static_cast<std::uint32_t>(tv.int_value()), std::move(v)))
                    return;
            } else if (ValueCell* c = tv.cell()) {
                const std::uint32_t h = cell_tail_hash(*c);
                compound_store(stem, val_cell_text(*c), h, std::move(v), c->numstate != kNumNot);
                return;
            }
        }
        Tail tail = node_tail(interp, node);
        compound_store(stem, tail.text, tail.hash, std::move(v));
        break;
    }
    case NK_STEM: assign_stem(node_record(interp, node), v); break;
    default: node_record(interp, node)->value = std::move(v); break;
    }
}

void var_release_node_cache(ParseNode& node) {
    delete node.extra.cache;
    node.extra.cache = nullptr;
}

Value var_get_by_name(Interpreter& interp, std::string_view name, int level, bool* found, bool quiet) {
    VarTable& t = table_at_level(interp, name, level);
    NameParts p = resolve_name(interp, name, t);
    VariableRecord* r = follow(table_find(t, p.stem, hash_name(p.stem)));
    bool f = false;
    Value v;
    if (p.compound) {
        if (r) v = compound_read(r, p.tail, &f);
    } else if (r) {
        v = r->value;
        f = v.has_value();
    }
    if (found) *found = f;
    if (f) return v;
    std::string full = p.stem;
    if (p.compound) full += p.tail;
    if (!quiet) note_novalue(interp, full);
    return val_make(interp, full);
}

void var_set_by_name(Interpreter& interp, std::string_view name, Value v, int level) {
    VarTable& t = table_at_level(interp, name, level);
    NameParts p = resolve_name(interp, name, t);
    VariableRecord* r = follow(table_get(t, p.stem, hash_name(p.stem), true));
    if (p.compound) compound_store(r, p.tail, std::move(v));
    else if (is_stem_name(p.stem)) assign_stem(r, v);
    else r->value = std::move(v);
}

void var_drop_by_name(Interpreter& interp, std::string_view name) {
    VarTable& t = table_at_level(interp, name, -1);
    NameParts p = resolve_name(interp, name, t);
    VariableRecord* r = follow(table_get(t, p.stem, hash_name(p.stem), true));
    if (p.compound) {
        compound_record(r, p.tail)->value.reset();
        return;
    }
    r->value.reset();
    if (r->tails()) {
        // Exposed tails lose the value of the record they are linked to;
        // the others go.
        TailTable& tt = *r->tails();
        tt.dense.clear();
        bool linked = false;
        for (std::uint32_t i = 0; i <= tt.mask; ++i)
            for (VariableRecord* x = tt.buckets[i]; x; x = x->next)
                if (x->real()) { follow(x)->value.reset(); linked = true; }
        if (!linked) {
            free_table(tt);
            table_init(tt, 16);
            tt.int_records = 0;
        } else {
            for (std::uint32_t i = 0; i <= tt.mask; ++i) {
                VariableRecord** pp = &tt.buckets[i];
                while (*pp) {
                    VariableRecord* x = *pp;
                    std::uint32_t ix;
                    if (!x->real()) {
                        if (tail_index(x->name(), &ix)) --tt.int_records;
                        *pp = x->next;
                        free_record(x);
                        --tt.count;
                    }
                    else pp = &x->next;
                }
            }
        }
    }
}

void var_upper_by_name(Interpreter& interp, std::string_view name) {
    VarTable& t = table_at_level(interp, name, -1);
    NameParts p = resolve_name(interp, name, t);
    if (!p.compound && is_stem_name(p.stem)) raise_error(interp, 32, 0);
    VariableRecord* r = follow(table_get(t, p.stem, hash_name(p.stem), true));
    if (p.compound) {
        bool f;
        compound_read(r, p.tail, &f);
        if (!f) return;
        r = compound_record(r, p.tail);
    }
    if (!r->value.has_value()) return;
    IntText it;
    std::string up = upper_copy(val_text(r->value, it));
    r->value = val_make(interp, up);
}

Value var_exists_by_name(Interpreter& interp, std::string_view name) {
    VariablesState& s = vs(interp);
    bool saved = s.suppress_novalue;
    s.suppress_novalue = true;
    bool found = false;
    Value v = var_get_by_name(interp, name, -1, &found);
    s.suppress_novalue = saved;
    return found ? v : Value();
}

int var_symbol_class(std::string_view name) {
    if (name.empty()) return 0;
    for (unsigned char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '!' || c == '?' || c == '_' || c == '@' || c == '#' || c == '$';
        if (!ok) return 0;
    }
    unsigned char c0 = static_cast<unsigned char>(name[0]);
    if ((c0 >= '0' && c0 <= '9') || c0 == '.') return 1;
    return 2;
}

// ---- PROCEDURE EXPOSE ----

VariableRecord* var_stem_record(Interpreter& interp, std::string_view stem, bool create) {
    if (!is_stem_name(stem) || is_special_name(stem)) return nullptr;
    std::string up = upper_copy(stem);
    return follow(table_get(table_at_level(interp, up, -1), up, hash_name(up), create));
}

namespace {
std::string_view index_tail(char (&buf)[24], std::int64_t index) {
    auto r = std::to_chars(buf, buf + sizeof buf, index);
    return {buf, static_cast<std::size_t>(r.ptr - buf)};
}
}  // namespace

void var_stem_set(VariableRecord* stem, std::int64_t index, Value v) {
    char buf[24];
    compound_store(stem, index_tail(buf, index), std::move(v));
}

const Value* var_stem_find(VariableRecord* stem, std::int64_t index) {
    char buf[24];
    std::string_view tail = index_tail(buf, index);
    return compound_find(stem, tail, hash_name(tail));
}

void var_expose(Interpreter& interp, std::string_view name) {
    VariablesState& s = vs(interp);
    if (!s.building) {
        s.building = var_new_pool(interp);
        // links change what its records lead to: the old caches, and the
        // records kept from its last use, must go
        VariablePool& b = *s.building;
        b.order.pub.epoch = s.next_epoch++;
        if (b.warm) {
            b.warm = false;
            clear_table(b.table);
            b.forget_order();
        }
    }
    if (is_special_name(name)) return;  // dotted names live in the special pool already
    if (s.current->sigl_pending) materialize_sigl(interp, *s.current);
    VarTable& mine = s.building->table;
    VarTable& theirs = s.current->table;
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == name.size() - 1) {
        std::string up = upper_copy(name);
        std::uint32_t h = hash_name(up);
        VariableRecord* caller = follow(table_get(theirs, up, h, true));
        VariableRecord* local = table_find(mine, up, h);
        if (local) {
            if (local->real()) return;
            if (TailTable* t = local->tails()) { free_table(*t); delete t; local->set_tails(nullptr); }
            local->value.reset();
        } else {
            local = table_insert(mine, up, h);
        }
        if (local != caller) {
            local->set_real(caller);
            s.building->slow_leave = true;
        }
        if (dot != std::string_view::npos) stem_tails(caller);
        return;
    }
    // A compound name: a local stem whose one tail is linked to the caller's.
    NameParts p = resolve_name(interp, name, mine);
    std::uint32_t h = hash_name(p.stem);
    VariableRecord* lstem = follow(table_get(mine, p.stem, h, true));
    VariableRecord* cstem = follow(table_get(theirs, p.stem, h, true));
    if (lstem == cstem) return;  // the whole stem is exposed already
    // a new caller's tail starts with the stem's value, which it showed
    VariableRecord* ctail = follow(tail_record(*stem_tails(cstem), p.tail, &cstem->value));
    VariableRecord* ltail = tail_record(*stem_tails(lstem), p.tail, nullptr);
    if (ltail != ctail) { ltail->value.reset(); ltail->set_real(ctail); }
}

VariablePool* var_expose_finish(Interpreter& interp) {
    VariablesState& s = vs(interp);
    VariablePool* p = s.building ? s.building : var_new_pool(interp);
    s.building = nullptr;
    return p;
}

// ---- Special variables ----

namespace {

[[gnu::noinline]] void store_special(Interpreter& interp, int which, const Value& v) {
    VariablesState& s = vs(interp);
    VariableRecord*& d = s.special_rec[which];
    if (!d) {
        std::string_view dn = kSpecialNames[which];
        d = table_get(s.special.table, dn, hash_name(dn), true);
    }
    d->value = v;
    if (which == kSpecialSigl) g_sigl_dotted = &d->value;
    if (which <= kSpecialSigl && s.current) {
        VariablePool& p = *s.current;
        if (which == kSpecialSigl) p.sigl_pending = false;  // (the value given replaces it)
        Value* slot = p.plain_slot(which);
        if (!slot) {
            std::string_view pn = kPlainNames[which];
            VariableRecord* own = table_get(p.table, pn, hash_name(pn), true);
            pool_track(interp, p, own, name_id(interp, pn));
            p.keep_plain(which, own);
            slot = &follow(own)->value;
            if (which == kSpecialSigl) g_var_current.sigl = slot;
        }
        *slot = v;
    }
}

}  // namespace

void set_special(Interpreter& interp, int which, Value v) {
    if (which == kSpecialResult) {  // (after every CALL) both records known: the value goes there
        VariablesState& s = vs(interp);
        VariableRecord* d = s.special_rec[kSpecialResult];
        Value* slot = s.current ? s.current->plain_slot(kSpecialResult) : nullptr;
        if (d && slot) [[likely]] {
            d->value = v;
            *slot = std::move(v);
            return;
        }
    }
    if (which < 1 || which > 7) return;
    store_special(interp, which, v);
}

void set_special_number(Interpreter& interp, int which, std::int64_t n) {
    // SIGL at every call of a routine: most often it holds that number already
    VariablesState& s = vs(interp);
    if (which >= 1 && which <= kSpecialSigl) {
        // both records known: store the number in them
        VariableRecord* d = s.special_rec[which];
        Value* slot = s.current ? s.current->plain_slot(which) : nullptr;
        if (d && (slot || !s.current)) [[likely]] {
            d->value = Value::of_int(n);
            if (slot) *slot = Value::of_int(n);
            return;
        }
        // A level's SIGL without a record of that name yet, in a pool made
        // for this level (one taken again keeps its records: it gets the
        // record, and later calls store there at once): noted in the pool,
        // the record made only when something reads the variables
        VariablePool* p = s.current;
        if (which == kSpecialSigl && d && p && !p->warm && n >= INT32_MIN && n <= INT32_MAX) {
            if (p->sigl_pending || !table_find(p->table, kPlainNames[kSpecialSigl], s.sigl_hash)) {
                d->value = Value::of_int(n);
                p->sigl_line = static_cast<std::int32_t>(n);
                p->sigl_pending = true;
                return;
            }
        }
    }
    set_special(interp, which, Value::of_int(n));
}
