// Feeds arbitrary bytes to the tokenised-program checker and loader: a block
// is either refused or rebuilt into a tree that can be walked, never a
// crash, a read outside the block, a hang or a leak.
//
// Under libFuzzer a custom mutator repairs, every other time, the size
// word and the trailer after a mutation, so that most mutated blocks get
// past the frame checks into the body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/interp_state.h"
#include "front/tokenised.h"
#include "front/tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Interpreter& interp = interp_startup();
    static std::FILE* sink = std::fopen("/dev/null", "w");
    interp.diagnostic = sink;
    const char* block = reinterpret_cast<const char*>(data);
    const bool valid = check_tokenised(block, size);
    try {
        Handle<ParseResult> r = load_tokenised(interp, block, size, block, size);
        if (valid != static_cast<bool>(r)) __builtin_trap();  // the loader checks as the checker does
        if (r) {
            std::string dump = tree_dump(r->root, true);
            for (std::size_t n = 1; n <= r->line_count(); ++n) dump += r->line_text(n);
            (void)dump;
        }
    } catch (const ProcessExit&) {
    } catch (const ExitJump&) {
    }
    return 0;
}

#ifdef TOLMAR_LIBFUZZER
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if ((seed & 1) && size >= kTokenisedHeaderSize + kTokenisedTrailerSize) {
        const std::uint32_t total = static_cast<std::uint32_t>(size);
        std::memcpy(data + 224, &total, 4);
        std::memcpy(data + size - kTokenisedTrailerSize, data, kTokenisedTrailerSize);
    }
    return size;
}
#endif
