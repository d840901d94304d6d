// The pooled allocator: 24 size classes of chunks cut from 32 KB pool blocks,
// the block index that maps a chunk back to its class, and the raw heap list.
//
// Every chunk is aligned to 16 bytes (kPoolAlign), so any record may be
// placed in one. The classes keep their request boundaries (0-8, 9-12,
// 13-16, 17-24, ... 16385-24576 bytes); the stride of a class is its
// nominal size rounded up to the alignment.
#pragma once

#include <cstddef>
#include <cstdint>

// Under AddressSanitizer the pools tell it which memory they hold: a chunk,
// value cell or record that was given back is poisoned until it is handed
// out again, so that a use after release is reported rather than reading
// whatever took its place. POOL_POISON and POOL_UNPOISON compile to nothing
// in every other build.
// (-DTOLMAR_POOL_POISONING=0 switches it off in a sanitizer build, to
// measure what it costs.)
#ifndef TOLMAR_POOL_POISONING
#if defined(__SANITIZE_ADDRESS__)
#define TOLMAR_POOL_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMAR_POOL_POISONING 1
#endif
#endif
#endif
#ifndef TOLMAR_POOL_POISONING
#define TOLMAR_POOL_POISONING 0
#endif

#if TOLMAR_POOL_POISONING
#include <sanitizer/asan_interface.h>
#define POOL_POISON(addr, size) ASAN_POISON_MEMORY_REGION((addr), (size))
#define POOL_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION((addr), (size))
#else
#define POOL_POISON(addr, size) ((void)0)
#define POOL_UNPOISON(addr, size) ((void)0)
#endif

struct Interpreter;
struct CountedString;

constexpr int kPoolClasses = 24;
constexpr std::size_t kPoolLargest = 24576;     // larger requests go to the heap
constexpr std::size_t kPoolBlockSize = 32768;
constexpr std::size_t kPoolAlign = 16;          // alignment of every chunk and heap block
constexpr int kPoolIndexBuckets = 499;
constexpr int kPoolIndexBatch = 128;

// The class (0..23) that serves a request of `size` bytes (size <= 24576).
int pool_class_of(std::size_t size);
// The largest request a class serves (8, 12, 16, 24, ... 24576).
std::size_t pool_class_size(int cls);
// The bytes a chunk of the class really occupies (the class size rounded
// up to kPoolAlign).
std::size_t pool_chunk_size(int cls);

// Creates the pools of the interpreter (called once at start-up). Returns
// false when the pools themselves cannot be allocated.
bool pool_init(Interpreter& interp);

// A chunk of at least `size` bytes, aligned to kPoolAlign; never null:
// exhaustion raises error 5.
void* get_chunk(Interpreter& interp, std::size_t size);
// Gives back a chunk from get_chunk; the size is not needed. Null is ignored.
void give_chunk(Interpreter& interp, void* chunk);
// A CountedString with len 0 and max = capacity. A capacity below 0 or
// above kMaxStringLength raises error 5 before anything is allocated.
CountedString* pool_get_string(Interpreter& interp, std::int64_t capacity);
// Releases a string from pool_get_string. Null is ignored.
void give_string(Interpreter& interp, CountedString* s);

// Under AddressSanitizer: a string given back is poisoned whole, and one
// handed out is addressable up to its capacity (the spare byte included)
// and no further. Both do nothing in other builds. (For free lists of
// records that keep a string, such as the short value cells.)
// pool_poison_tail leaves addressable only the header and the bytes from
// `skip` to the NUL at value[len] of a string whose text is not to change
// (the text of a value cell): a read past the text, or of the part cut from
// its front, is reported. It and the next two leave strings too large for
// the pools alone. Whoever then writes the string makes it all
// addressable again with pool_unpoison_string first. pool_poison_text
// leaves only the header addressable (a string that holds no text yet).
#if TOLMAR_POOL_POISONING
void pool_poison_string(const CountedString* s);
void pool_unpoison_string(CountedString* s);
void pool_poison_tail(CountedString* s, std::int32_t skip);
void pool_poison_text(CountedString* s);
#else
inline void pool_poison_string(const CountedString*) {}
inline void pool_unpoison_string(CountedString*) {}
inline void pool_poison_tail(CountedString*, std::int32_t) {}
inline void pool_poison_text(CountedString*) {}
#endif

// Under AddressSanitizer chunks given back wait in a quarantine of
// kPoolQuarantine chunks before they go back to their free list, so that a
// stale pointer meets poisoned memory rather than the next object of the
// class. pool_release_quarantine puts every waiting chunk on its list, the
// oldest first (for tests of the reuse order); it does nothing in other
// builds.
constexpr int kPoolQuarantine = 1024;
void pool_release_quarantine(Interpreter& interp);

// The last kN records given back, waiting before they are reused (under
// AddressSanitizer only): hold() takes a poisoned record and returns the
// oldest one waiting when the quarantine is full, else null.
template <class T, std::size_t kN>
class PoolQuarantine {
public:
    T* hold(T* p) {
        T* oldest = ring_[next_];
        ring_[next_] = p;
        next_ = next_ + 1 == kN ? 0 : next_ + 1;
        return oldest;
    }
    // Calls f on every record waiting (for a teardown) and forgets them.
    template <class F>
    void drain(F f) {
        for (T*& p : ring_) {
            if (p) f(p);
            p = nullptr;
        }
    }

private:
    T* ring_[kN] = {};
    std::size_t next_ = 0;
};

// Raw heap blocks with their hidden header, linked in the live-block list.
// heap_alloc returns null when the system heap is exhausted; heap_free
// ignores a block whose header links are inconsistent.
void* heap_alloc(Interpreter& interp, std::size_t size);
void heap_free(Interpreter& interp, void* block);

// The same operations on the process's interpreter, for code that has no
// record at hand (C library callbacks and the like).
void* get_chunk(std::size_t size);
void give_chunk(void* chunk);
CountedString* pool_get_string(std::int64_t capacity);
void give_string(CountedString* s);

// Storage for records of one type, cut from blocks of kPerBlock records
// that are kept for the life of the process and reused through a free list:
// a record costs its own size and no heap header. Under AddressSanitizer
// each record is a heap block of its own, so that a use after release is
// still seen.
template <class T, std::size_t kPerBlock = 64>
class RecordStore {
public:
    void* get() {
#if TOLMAR_POOL_POISONING || defined(__SANITIZE_ADDRESS__)
        return ::operator new(sizeof(T));
#else
        if (!free_) refill();
        Slot* s = free_;
        free_ = s->next;
        return s;
#endif
    }
    void give(void* p) {
#if TOLMAR_POOL_POISONING || defined(__SANITIZE_ADDRESS__)
        ::operator delete(p);
#else
        if (!p) return;
        Slot* s = static_cast<Slot*>(p);
        s->next = free_;
        free_ = s;
#endif
    }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    void refill() {
        auto* block = static_cast<Slot*>(::operator new(sizeof(Slot) * kPerBlock));
        for (std::size_t i = kPerBlock; i-- > 0;) {
            block[i].next = free_;
            free_ = &block[i];
        }
    }
    Slot* free_ = nullptr;
};

// Test hook: the next `n`-th system-heap allocation fails (1 = the next
// one); 0 switches it off.
void pool_fail_allocation(Interpreter& interp, int n);
