// The pooled allocator.
//
// Requests of up to 24576 bytes are served from 24 size classes. Each class
// has a free list threaded through the first word of its free chunks. When a
// list is empty, the next chunk is cut from the class's newest pool block, in
// address order; when that block is used up, a new one of 32768 bytes is
// taken from the raw heap. A block is cut as its chunks are needed, never in
// advance, so a short run touches only the memory it uses; the tail too
// small for one more chunk is never handed out. Freed chunks go back to the
// front of their list (last in, first out) and are never returned to the
// heap, so each class grows to its high-water mark.
//
// give_chunk is not told the size, so it finds the block a chunk belongs to
// through the block index: 499 buckets keyed by the 32 KB page of an address.
// A block is entered twice, under the page of its first byte and under the
// page 32768 bytes further on, so every address inside it is found through
// its own page whichever two pages the block straddles. An address found in
// no block came from the heap directly (a request above 24576 bytes).
//
// give_string needs no lookup: the class follows from the string's capacity.
//
// Under AddressSanitizer the memory a pool holds is poisoned: the uncut part
// of a block, and every chunk from the time it is given back until it is
// handed out again, when its first `size` bytes (a string: its header and
// capacity) become addressable. A chunk given back waits in a quarantine of
// kPoolQuarantine chunks before it returns to its free list, so a stale
// pointer is seen even after a few more chunks of its class were taken; a
// chunk given back twice is reported at once.
//
// The raw heap keeps every live block in a doubly linked list behind a
// header of two pointers, padded to the 16-byte alignment so that the block
// after it stays aligned for any record.
#include "core/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/strings.h"

namespace {

constexpr std::size_t kPageShift = 15;  // 32768-byte pages
static_assert((std::size_t{1} << kPageShift) == kPoolBlockSize);
constexpr std::size_t kLookupEntries = 8192;
constexpr std::size_t kStringOverhead = offsetof(CountedString, value) + 1;  // len, max, spare byte
static_assert(kStringOverhead == 9);

constexpr std::size_t kClassSizes[kPoolClasses] = {
    8,    12,   16,   24,   32,   48,   64,    96,    128,   192,   256,   384,
    512,  768,  1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576,
};

constexpr std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

struct alignas(kPoolAlign) HeapHeader {
    HeapHeader* prev;
    HeapHeader* next;
};
static_assert(sizeof(HeapHeader) % kPoolAlign == 0);

// The class of a request, by its count of 4-byte words (size + 3) / 4.
// Word counts 0..2 give class 0, 3 gives 1, 4 gives 2; from there each pair
// of classes covers twice as many word counts as the pair before.
struct ClassLookup {
    std::uint16_t cls[kLookupEntries];
};

constexpr ClassLookup build_class_lookup() {
    ClassLookup t{};
    std::size_t w = 0;
    auto fill = [&](std::size_t upto, int cls) {
        for (; w <= upto && w < kLookupEntries; ++w) t.cls[w] = static_cast<std::uint16_t>(cls);
    };
    fill(2, 0);
    fill(3, 1);
    fill(4, 2);
    std::size_t span = 2;
    for (int cls = 3; cls < kPoolClasses; cls += 2) {
        fill(w + span - 1, cls);
        if (cls + 1 < kPoolClasses) fill(w + span - 1, cls + 1);
        span *= 2;
    }
    fill(kLookupEntries - 1, kPoolClasses - 1);  // never used: larger requests go to the heap
    return t;
}

constexpr ClassLookup kClassLookup = build_class_lookup();
static_assert(kClassLookup.cls[(24576 + 3) / 4] == 23 && kClassLookup.cls[(16384 + 3) / 4] == 22);

int lookup_class(std::size_t size) { return kClassLookup.cls[(size + 3) / 4]; }

struct FreeChunk {
    FreeChunk* next;
};

struct BlockEntry {
    std::uintptr_t start;  // first byte of the pool block
    int cls;               // class the block is cut for
    BlockEntry* next;      // next entry of the bucket
};

std::size_t page_of(std::uintptr_t address) { return address >> kPageShift; }

}  // namespace

struct MemoryPools {
    FreeChunk* free_lists[kPoolClasses];
    char* uncut[kPoolClasses];      // the part of the class's newest block not cut yet
    char* uncut_end[kPoolClasses];  // (its end: the last whole chunk's end)
    BlockEntry* buckets[kPoolIndexBuckets];
    BlockEntry* batch;  // the current batch of index entries
    int batch_used;     // entries taken from it (kPoolIndexBatch = used up)
    int fail_countdown; // test hook: fail the n-th heap allocation
#if TOLMAR_POOL_POISONING
    struct Held {
        void* chunk;
        int cls;
    };
    Held held[kPoolQuarantine];  // chunks given back, waiting (poisoned)
    int held_next;               // the slot to fill next (holding the oldest one)
#endif
};

template <>
void Owned<MemoryPools>::operator()(MemoryPools* p) const {
    std::free(p);
}

namespace {

MemoryPools& pools_of(Interpreter& interp) {
    // Without its tables not even error 5 can be reported: the last catch of
    // the program entry turns this into the error's exit status.
    if (!interp.pools && !pool_init(interp)) throw std::bad_alloc();
    return *interp.pools;
}

[[noreturn]] void out_of_memory(Interpreter& interp) { raise_error(interp, 5, 0); }

BlockEntry* take_index_entry(Interpreter& interp, MemoryPools& p) {
    if (!p.batch || p.batch_used == kPoolIndexBatch) {
        void* raw = heap_alloc(interp, sizeof(BlockEntry) * kPoolIndexBatch);
        if (!raw) return nullptr;
        p.batch = static_cast<BlockEntry*>(raw);
        p.batch_used = 0;
    }
    return &p.batch[p.batch_used++];
}

bool index_block(Interpreter& interp, MemoryPools& p, std::uintptr_t start, int cls) {
    BlockEntry* first = take_index_entry(interp, p);
    BlockEntry* second = first ? take_index_entry(interp, p) : nullptr;
    if (!second) return false;
    BlockEntry* entries[2] = {first, second};
    std::uintptr_t pages[2] = {page_of(start), page_of(start + kPoolBlockSize)};
    for (int i = 0; i < 2; ++i) {
        std::size_t bucket = pages[i] % kPoolIndexBuckets;
        entries[i]->start = start;
        entries[i]->cls = cls;
        entries[i]->next = p.buckets[bucket];
        p.buckets[bucket] = entries[i];
    }
    return true;
}

// The next chunk of class `cls` when its free list is empty: cut from the
// class's newest block, a new block when that one is used up.
[[gnu::noinline]] void* cut_chunk(Interpreter& interp, MemoryPools& p, int cls) {
    std::size_t stride = pool_chunk_size(cls);
    if (p.uncut[cls] == p.uncut_end[cls]) {
        char* block = static_cast<char*>(heap_alloc(interp, kPoolBlockSize));
        if (!block) out_of_memory(interp);
        if (!index_block(interp, p, reinterpret_cast<std::uintptr_t>(block), cls)) {
            heap_free(interp, block);
            out_of_memory(interp);
        }
        POOL_POISON(block, kPoolBlockSize);
        p.uncut[cls] = block;
        p.uncut_end[cls] = block + kPoolBlockSize / stride * stride;
    }
    char* c = p.uncut[cls];
    p.uncut[cls] = c + stride;
    return c;
}

// (Under AddressSanitizer the chunk popped is still poisoned: the caller
// makes the part it hands out addressable.)
inline void* pop_chunk(Interpreter& interp, MemoryPools& p, int cls) {
    FreeChunk* c = p.free_lists[cls];
    if (!c) return cut_chunk(interp, p, cls);
    POOL_UNPOISON(c, sizeof(FreeChunk));
    p.free_lists[cls] = c->next;
    POOL_POISON(c, sizeof(FreeChunk));
    return c;
}

void push_chunk(MemoryPools& p, int cls, void* chunk) {
    FreeChunk* c = static_cast<FreeChunk*>(chunk);
    POOL_UNPOISON(c, sizeof(FreeChunk));
    c->next = p.free_lists[cls];
    POOL_POISON(c, pool_chunk_size(cls));
    p.free_lists[cls] = c;
}

// The first `size` bytes of a chunk popped become addressable.
inline void hand_out([[maybe_unused]] void* chunk, [[maybe_unused]] std::size_t size) {
    POOL_UNPOISON(chunk, size ? size : 1);
}

// A chunk of class `cls` given back.
inline void take_back(MemoryPools& p, int cls, void* chunk) {
#if TOLMAR_POOL_POISONING
    if (__asan_address_is_poisoned(chunk)) {
        // given back twice (or never handed out): the read reports it
        (void)*static_cast<volatile char*>(chunk);
    }
    POOL_POISON(chunk, pool_chunk_size(cls));
    MemoryPools::Held& slot = p.held[p.held_next];
    p.held_next = p.held_next + 1 == kPoolQuarantine ? 0 : p.held_next + 1;
    MemoryPools::Held oldest = slot;
    slot = {chunk, cls};
    if (oldest.chunk) push_chunk(p, oldest.cls, oldest.chunk);
#else
    push_chunk(p, cls, chunk);
#endif
}

}  // namespace

int pool_class_of(std::size_t size) {
    return size > kPoolLargest ? kPoolClasses - 1 : lookup_class(size);
}

std::size_t pool_class_size(int cls) { return kClassSizes[cls]; }

std::size_t pool_chunk_size(int cls) { return round_up(kClassSizes[cls], kPoolAlign); }

bool pool_init(Interpreter& interp) {
    if (interp.pools) return true;
    void* raw = std::calloc(1, sizeof(MemoryPools));
    if (!raw) return false;
    MemoryPools* p = static_cast<MemoryPools*>(raw);
    p->batch = nullptr;
    p->batch_used = kPoolIndexBatch;  // the entry batch starts used up
    interp.pools.reset(p);
    return true;
}

void* get_chunk(Interpreter& interp, std::size_t size) {
    if (size > kPoolLargest) {
        void* block = heap_alloc(interp, size);
        if (!block) out_of_memory(interp);
        return block;
    }
    MemoryPools& p = pools_of(interp);
    void* c = pop_chunk(interp, p, lookup_class(size));
    hand_out(c, size);
    return c;
}

void give_chunk(Interpreter& interp, void* chunk) {
    if (!chunk) return;
    MemoryPools& p = pools_of(interp);
    std::uintptr_t a = reinterpret_cast<std::uintptr_t>(chunk);
    for (BlockEntry* e = p.buckets[page_of(a) % kPoolIndexBuckets]; e; e = e->next) {
        if (e->start <= a && a < e->start + kPoolBlockSize) {
            take_back(p, e->cls, chunk);
            return;
        }
    }
    heap_free(interp, chunk);
}

CountedString* pool_get_string(Interpreter& interp, std::int64_t capacity) {
    if (capacity < 0 || capacity > kMaxStringLength) out_of_memory(interp);
    std::size_t bytes = static_cast<std::size_t>(capacity) + kStringOverhead;
    void* raw;
    if (bytes > kPoolLargest) {
        raw = heap_alloc(interp, bytes);
        if (!raw) out_of_memory(interp);
    } else {
        MemoryPools& p = pools_of(interp);
        raw = pop_chunk(interp, p, lookup_class(bytes));
        hand_out(raw, bytes);
    }
    CountedString* s = static_cast<CountedString*>(raw);
    s->len = 0;
    s->max = static_cast<std::int32_t>(capacity);
    s->value[0] = '\0';
    return s;
}

void give_string(Interpreter& interp, CountedString* s) {
    if (!s) return;
    std::size_t bytes = static_cast<std::size_t>(s->max) + kStringOverhead;
    if (bytes > kPoolLargest) {
        heap_free(interp, s);
        return;
    }
    MemoryPools& p = pools_of(interp);
    take_back(p, lookup_class(bytes), s);
}

#if TOLMAR_POOL_POISONING
// Records kept poisoned on a free list still hold pointers (a spare call
// frame its variable pool): the leak check looks into them too.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "use_poisoned=1"; }

void pool_poison_string(const CountedString* s) {
    std::size_t bytes = static_cast<std::size_t>(s->max) + kStringOverhead;
    POOL_POISON(s, bytes > kPoolLargest ? bytes : pool_chunk_size(lookup_class(bytes)));
}

namespace {
// Whether the tail functions below handle the string: only a pooled one.
// (The sanitizer keeps the shadow of a large heap block unwritten until
// something is poisoned there; the strings of a program that builds texts of
// hundreds of megabytes would otherwise make all of it resident, and each
// append in place would rewrite it.)
bool tail_kept(const CountedString* s) { return static_cast<std::size_t>(s->max) + kStringOverhead <= kPoolLargest; }
}  // namespace

void pool_unpoison_string(CountedString* s) {
    // (the capacity is read before the header is addressable)
    POOL_UNPOISON(s, sizeof s->len + sizeof s->max);
    if (tail_kept(s)) POOL_UNPOISON(s, static_cast<std::size_t>(s->max) + kStringOverhead);
}

void pool_poison_tail(CountedString* s, std::int32_t skip) {
    if (!tail_kept(s)) return;
    POOL_POISON(s->value, static_cast<std::size_t>(s->max) + 1);
    POOL_UNPOISON(s, offsetof(CountedString, value) + static_cast<std::size_t>(s->len) + 1);
    // (only the whole 8-byte granules of the part cut off)
    if (skip > 0) POOL_POISON(s->value, static_cast<std::size_t>(skip));
}

void pool_poison_text(CountedString* s) {
    if (tail_kept(s)) POOL_POISON(s->value, static_cast<std::size_t>(s->max) + 1);
}
#endif

void pool_release_quarantine([[maybe_unused]] Interpreter& interp) {
#if TOLMAR_POOL_POISONING
    MemoryPools& p = pools_of(interp);
    for (int i = 0; i < kPoolQuarantine; ++i) {
        MemoryPools::Held& slot = p.held[(p.held_next + i) % kPoolQuarantine];
        if (slot.chunk) push_chunk(p, slot.cls, slot.chunk);
        slot = {nullptr, 0};
    }
#endif
}

void* heap_alloc(Interpreter& interp, std::size_t size) {
    if (MemoryPools* p = interp.pools.get(); p && p->fail_countdown > 0) {
        if (--p->fail_countdown == 0) return nullptr;
    }
    if (size > SIZE_MAX - sizeof(HeapHeader)) return nullptr;
    void* raw = std::malloc(sizeof(HeapHeader) + size);
    if (!raw) return nullptr;
    HeapHeader* h = static_cast<HeapHeader*>(raw);
    HeapHeader* head = static_cast<HeapHeader*>(interp.heap_head);
    h->prev = nullptr;
    h->next = head;
    if (head) head->prev = h;
    interp.heap_head = h;
    return h + 1;
}

void heap_free(Interpreter& interp, void* block) {
    if (!block) return;
    HeapHeader* h = static_cast<HeapHeader*>(block) - 1;
    bool linked_before = h->prev ? h->prev->next == h : interp.heap_head == h;
    bool linked_after = !h->next || h->next->prev == h;
    if (!linked_before || !linked_after) return;
    if (h->prev) h->prev->next = h->next;
    else interp.heap_head = h->next;
    if (h->next) h->next->prev = h->prev;
    h->prev = h->next = nullptr;
    std::free(h);
}

void* get_chunk(std::size_t size) { return get_chunk(interp_current(), size); }
void give_chunk(void* chunk) { give_chunk(interp_current(), chunk); }
CountedString* pool_get_string(std::int64_t capacity) { return pool_get_string(interp_current(), capacity); }
void give_string(CountedString* s) { give_string(interp_current(), s); }

void pool_fail_allocation(Interpreter& interp, int n) {
    pools_of(interp).fail_countdown = n < 0 ? 0 : n;
}
