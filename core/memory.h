// The pooled allocator: 24 size classes of chunks cut from 32 KB pool blocks,
// the block index that maps a chunk back to its class, and the raw heap list.
#pragma once

#include <cstddef>
#include <cstdint>

struct Interpreter;
struct CountedString;

constexpr int kPoolClasses = 24;
constexpr std::size_t kPoolLargest = 24576;     // larger requests go to the heap
constexpr std::size_t kPoolBlockSize = 32768;

// The class (0..23) that serves a request of `size` bytes (size <= 24576).
int pool_class_of(std::size_t size);
// The chunk size of a class as the class table gives it.
std::size_t pool_class_size(int cls);

// Creates the pools of the interpreter (called once at start-up).
void pool_init(Interpreter& interp);

// A chunk of at least `size` bytes; never null: exhaustion raises error 5.
void* get_chunk(Interpreter& interp, std::size_t size);
// Gives back a chunk from get_chunk; the size is not needed.
void give_chunk(Interpreter& interp, void* chunk);
// A CountedString with len 0 and max = capacity (error 5 beyond the limit).
CountedString* get_string(Interpreter& interp, std::int64_t capacity);
void give_string(Interpreter& interp, CountedString* s);

// Raw heap blocks with their hidden header, linked in the live-block list.
void* heap_alloc(Interpreter& interp, std::size_t size);
void heap_free(Interpreter& interp, void* block);
