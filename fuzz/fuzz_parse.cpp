// Feeds arbitrary bytes to the scanner and parser: every input must end in a
// tree or a REXX error, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/interp_state.h"
#include "front/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Interpreter& interp = interp_startup();
    static std::FILE* sink = std::fopen("/dev/null", "w");
    interp.diagnostic = sink;
    std::uint32_t options = size > 0 && (data[0] & 1) ? (1u << 19) : 0;  // CALLS_AS_FUNCS now and then
    bool from_stream = size > 0 && (data[0] & 2);  // the stream reader now and then
    try {
        Handle<ParseResult> r;
        if (from_stream) {
            std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
            if (!f) return 0;
            struct Closer { std::FILE* f; ~Closer() { std::fclose(f); } } closer{f};
            r = parse_stream(interp, f, options);
        } else {
            r = parse_string(interp, std::string_view(reinterpret_cast<const char*>(data), size), 0, options);
        }
        std::string dump = tree_dump(r->root, true);
        (void)dump;
    } catch (const ProcessExit&) {
    } catch (const ExitJump&) {
    }
    return 0;
}
