// The pools: class boundaries, reuse, the block index and the heap path.
#include "core/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "core/interp_state.h"
#include "core/strings.h"

namespace {

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(PoolClasses, RequestBoundaries) {
    // {largest request of the class, class}
    const std::pair<std::size_t, int> cases[] = {
        {0, 0},       {8, 0},       {9, 1},       {12, 1},      {13, 2},      {16, 2},
        {17, 3},      {24, 3},      {25, 4},      {32, 4},      {33, 5},      {48, 5},
        {49, 6},      {64, 6},      {65, 7},      {96, 7},      {97, 8},      {128, 8},
        {129, 9},     {192, 9},     {193, 10},    {256, 10},    {257, 11},    {384, 11},
        {385, 12},    {512, 12},    {513, 13},    {768, 13},    {1024, 14},   {1025, 15},
        {1536, 15},   {2048, 16},   {3072, 17},   {4096, 18},   {6144, 19},   {8192, 20},
        {8193, 21},   {12288, 21},  {12289, 22},  {16384, 22},  {16385, 23},  {24576, 23},
    };
    for (auto [size, cls] : cases) {
        EXPECT_EQ(pool_class_of(size), cls) << "size " << size;
        EXPECT_GE(pool_class_size(cls), size) << "size " << size;
        EXPECT_GE(pool_chunk_size(cls), pool_class_size(cls));
        EXPECT_EQ(pool_chunk_size(cls) % kPoolAlign, 0u);
    }
}

TEST(GetChunk, AlignedAndReusedLastInFirstOut) {
    Interpreter& interp = interp_startup();
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{12}, std::size_t{24}, std::size_t{100},
                             std::size_t{24576}}) {
        void* a = get_chunk(interp, size);
        void* b = get_chunk(interp, size);
        EXPECT_NE(a, b);
        EXPECT_EQ(addr(a) % kPoolAlign, 0u) << size;
        EXPECT_EQ(addr(b) % kPoolAlign, 0u) << size;
        give_chunk(interp, a);
        give_chunk(interp, b);
        pool_release_quarantine(interp);
        EXPECT_EQ(get_chunk(interp, size), b) << size;  // last given, first taken
        EXPECT_EQ(get_chunk(interp, size), a) << size;
        give_chunk(interp, a);
        give_chunk(interp, b);
    }
}

TEST(GetChunk, SameClassSharesTheList) {
    Interpreter& interp = interp_startup();
    void* a = get_chunk(interp, 13);
    give_chunk(interp, a);
    pool_release_quarantine(interp);
    EXPECT_EQ(get_chunk(interp, 16), a);  // 13 and 16 are both class 2
    give_chunk(interp, a);
    void* b = get_chunk(interp, 17);
    EXPECT_NE(b, a);  // 17 is class 3
    give_chunk(interp, b);
}

TEST(GetChunk, LargeRequestsGoToTheHeap) {
    Interpreter& interp = interp_startup();
    void* head = interp.heap_head;
    void* big = get_chunk(interp, 24577);
    EXPECT_NE(interp.heap_head, head);  // a new live heap block
    EXPECT_EQ(addr(big) % kPoolAlign, 0u);
    give_chunk(interp, big);
    EXPECT_EQ(interp.heap_head, head);  // handed to heap_free and unlinked
}

TEST(GetString, PooledUpToTheLargestClass) {
    Interpreter& interp = interp_startup();
    CountedString* s = pool_get_string(interp, 24567);  // 24567 + 9 = 24576
    EXPECT_EQ(s->len, 0);
    EXPECT_EQ(s->max, 24567);
    give_string(interp, s);
    pool_release_quarantine(interp);
    EXPECT_EQ(get_chunk(interp, 24576), static_cast<void*>(s));  // back on the class-23 list
    give_chunk(interp, s);

    void* head = interp.heap_head;
    CountedString* h = pool_get_string(interp, 24568);
    EXPECT_NE(interp.heap_head, head);
    h->value[24568] = '\0';  // the spare byte exists
    give_string(interp, h);
    EXPECT_EQ(interp.heap_head, head);
}

TEST(GetString, SizeBeyondTheLimitIsError5) {
    Interpreter& interp = interp_startup();
    void* head = interp.heap_head;
    EXPECT_ANY_THROW(pool_get_string(interp, kMaxStringLength + 1));
    EXPECT_ANY_THROW(pool_get_string(interp, -1));
    EXPECT_EQ(interp.heap_head, head);  // nothing was allocated
}

TEST(GetChunk, ExhaustedHeapIsError5) {
    Interpreter& interp = interp_startup();
    pool_fail_allocation(interp, 1);
    EXPECT_ANY_THROW(get_chunk(interp, 100000));
    pool_fail_allocation(interp, 0);
    EXPECT_EQ(heap_alloc(interp, SIZE_MAX - 4), nullptr);  // size overflow, not a wrapped allocation
}

// A class's chunks are cut from its blocks as they are needed: over several
// blocks (a stride that divides the block, one that leaves a tail, one chunk
// per block) every chunk is whole and apart from the others, and a chunk
// given back is taken again before anything new is cut.
TEST(GetChunk, CutOneByOneAcrossBlocks) {
    Interpreter& interp = interp_startup();
    for (std::size_t size : {std::size_t{48}, std::size_t{1000}, std::size_t{24576}}) {
        const std::size_t stride = pool_chunk_size(pool_class_of(size));
        const std::size_t count = 3 * (kPoolBlockSize / stride) + 1;
        std::vector<unsigned char*> taken;
        for (std::size_t i = 0; i < count; ++i) {
            auto* c = static_cast<unsigned char*>(get_chunk(interp, size));
            std::memset(c, static_cast<int>(i & 0xff), size);
            taken.push_back(c);
        }
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t k = 0; k < size; ++k)
                ASSERT_EQ(taken[i][k], static_cast<unsigned char>(i & 0xff)) << size << " chunk " << i;
        give_chunk(interp, taken[count / 2]);
        pool_release_quarantine(interp);
        EXPECT_EQ(get_chunk(interp, size), taken[count / 2]) << size;
        for (unsigned char* c : taken) give_chunk(interp, c);
    }
}

// Chunks of a block that straddles a 32 KB page boundary are found through
// the page of their own address, on either side of the boundary.
TEST(BlockIndex, BlockAcrossAPageBoundaryFoundThroughEitherPage) {
    Interpreter& interp = interp_startup();
    const int cls = pool_class_of(1000);
    const std::size_t stride = pool_chunk_size(cls);
    std::vector<void*> taken;
    void* low = nullptr;
    void* high = nullptr;
    for (int i = 0; i < 200 && !(low && high); ++i) {
        void* c = get_chunk(interp, 1000);
        taken.push_back(c);
        if (i == 0) continue;
        void* prev = taken[taken.size() - 2];
        // consecutive chunks of one block, on two sides of a page boundary
        if (addr(c) == addr(prev) + stride && (addr(prev) >> 15) != (addr(c) >> 15)) {
            low = prev;
            high = c;
        }
    }
    ASSERT_TRUE(low && high) << "no block crossed a page boundary";
    void* head = interp.heap_head;
    for (void* c : {low, high}) {
        give_chunk(interp, c);
        EXPECT_EQ(interp.heap_head, head);      // not mistaken for a heap block
        pool_release_quarantine(interp);
        EXPECT_EQ(get_chunk(interp, 1000), c);  // back on its class list
    }
    for (void* c : taken) give_chunk(interp, c);
}

#if TOLMAR_POOL_POISONING
// Under AddressSanitizer memory the pools hold is poisoned: a chunk or
// string given back, the part of a chunk beyond what was asked for, and a
// chunk given back twice are reported.
TEST(PoolPoisoningDeathTest, UseAfterGivingBackIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Interpreter& interp = interp_startup();
    auto* c = static_cast<volatile char*>(get_chunk(interp, 40));
    c[0] = 'x';
    c[39] = 'y';  // the whole request is addressable
    EXPECT_DEATH(c[40] = 'z', "use-after-poison");  // the class is 48 bytes
    give_chunk(interp, const_cast<char*>(c));
    EXPECT_DEATH((void)c[0], "use-after-poison");
    EXPECT_DEATH((void)c[20], "use-after-poison");
    EXPECT_DEATH(give_chunk(interp, const_cast<char*>(c)), "use-after-poison");

    CountedString* s = pool_get_string(interp, 20);
    s->value[20] = '\0';  // the spare byte
    EXPECT_DEATH(s->value[21] = 'z', "use-after-poison");
    give_string(interp, s);
    EXPECT_DEATH((void)*static_cast<volatile std::int32_t*>(&s->len), "use-after-poison");

    // A chunk given back is not handed out again at once.
    void* a = get_chunk(interp, 100);
    give_chunk(interp, a);
    for (int i = 0; i < 100; ++i) EXPECT_NE(get_chunk(interp, 100), a);
}
#endif

TEST(Heap, LiveListAndInconsistentFree) {
    Interpreter& interp = interp_startup();
    void* a = heap_alloc(interp, 10);
    void* b = heap_alloc(interp, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(addr(a) % kPoolAlign, 0u);
    heap_free(interp, a);  // a block in the middle of the list
    heap_free(interp, b);
    heap_free(interp, nullptr);

    // A block whose header is not linked into the list is left alone.
    void* head = interp.heap_head;
    alignas(16) unsigned char fake[64] = {};
    heap_free(interp, fake + 32);
    EXPECT_EQ(interp.heap_head, head);
}

}  // namespace
