// The interpreter record: start-up in the fixed order of the subsystems.
#include "core/interp_state.h"

#include <pthread.h>

#include <cstdint>

#include "core/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

volatile std::sig_atomic_t g_noted_signal = 0;

namespace {

// The process's interpreter. It is never destroyed: there is no teardown,
// and exit handlers may still use it.
Interpreter* g_interp = nullptr;

}  // namespace

Interpreter& interp_startup() {
    if (g_interp) return *g_interp;
    Interpreter* interp = new Interpreter();
    g_interp = interp;
    if (!pool_init(*interp)) {
        // Nothing can be reported without memory.
        std::fputs("Tolmar: cannot allocate the memory pools\n", stderr);
        std::exit(5);
    }
    parse_init(*interp);
    os_startup(*interp);
    var_init(*interp);
    queue_init(*interp);
    stream_init(*interp);
    num_init(*interp);
    clause_init(*interp);
    trace_init(*interp);
    bif_init(*interp);
    registry_init(*interp);
    shell_init(*interp);
    env_init(*interp);
    error_init(*interp);
    arexx_init(*interp);
    interp->thread_number = 1;
    return *interp;
}

Interpreter& interp_current() { return g_interp ? *g_interp : interp_startup(); }

namespace {
std::uintptr_t g_stack_low = 0;  // the stack given by interp_set_native_stack
std::size_t g_stack_size = 0;
}  // namespace

void interp_set_native_stack(void* low, std::size_t size) {
    g_stack_low = size ? reinterpret_cast<std::uintptr_t>(low) : 0;
    g_stack_size = size;
}

bool interp_native_stack(std::uintptr_t address, std::uintptr_t& low, std::size_t& size) {
    if (g_stack_size && address >= g_stack_low && address - g_stack_low < g_stack_size) {
        low = g_stack_low;
        size = g_stack_size;
        return true;
    }
    pthread_attr_t attr;
    void* base = nullptr;
    std::size_t bytes = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &base, &bytes);
        pthread_attr_destroy(&attr);
    }
    low = reinterpret_cast<std::uintptr_t>(base);
    size = bytes;
    return base && bytes && address >= low && address - low <= bytes;
}

void process_exit(Interpreter&, int code) {
    stack_before_unwind();
    throw ProcessExit{code};
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
thread_local std::uintptr_t g_unwound_low = 0;  // the lowest frame a deep jump left, 0 for none
}  // namespace

void stack_before_unwind() {
    // the top of this thread's stack, found once per thread
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) & ~std::uintptr_t(4095);
    // the top of the stack this frame lies on
    std::uintptr_t low = 0;
    std::size_t size = 0;
    interp_native_stack(here, low, size);
    const std::uintptr_t top = low + size;
    if (here < top && top - here > (std::uintptr_t(60) << 20)) {
        __asan_unpoison_memory_region(reinterpret_cast<void*>(here), top - here);
        if (!g_unwound_low || here < g_unwound_low) g_unwound_low = here - 4096;
    }
}

void stack_after_unwind() {
    if (!g_unwound_low) return;
    // (everything below this frame is dead, so up to the frame itself, not
    // the start of its page: the rest of that page may hold unwound frames)
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // the frames the jump left behind, up to the frame that caught it
    if (g_unwound_low < here) __asan_unpoison_memory_region(reinterpret_cast<void*>(g_unwound_low), here - g_unwound_low);
    g_unwound_low = 0;
}
#endif

std::unique_ptr<ProgramInfo> interp_program_create(Interpreter& interp, std::string_view file, std::string_view environment) {
    auto program = std::make_unique<ProgramInfo>();
    program->input_file = str_make(interp, file);
    program->environment = str_make(interp, environment);
    program->trace_letter = 'N';
    return program;
}
