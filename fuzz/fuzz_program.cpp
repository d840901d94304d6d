// Runs arbitrary bytes as a whole program in safe mode (no commands, no
// external routines, no file writes), with a budget of steps and output:
// every program must end in its result or a REXX error, never a crash.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzz::waits(text)) return 0;
    fuzz::setup();
    fuzz::write_file("program.rexx", text);
    fuzz::run({"-r", "program.rexx", "an argument"});
    return 0;
}
