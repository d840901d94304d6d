// The interpreter record: start-up in the fixed order of the subsystems.
#include "core/interp_state.h"

#include "core/memory.h"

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
    front_init(*interp);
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

void interp_process_exit(Interpreter&, int code) { throw ProcessExit{code}; }

std::unique_ptr<ProgramInfo> interp_program_create(Interpreter& interp, std::string_view file, std::string_view environment) {
    auto program = std::make_unique<ProgramInfo>();
    program->input_file = str_make(interp, file);
    program->environment = str_make(interp, environment);
    program->trace_letter = 'N';
    return program;
}
