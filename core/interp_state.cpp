// The interpreter record: start-up in the fixed order of the subsystems.
#include "core/interp_state.h"

#include "core/memory.h"

volatile std::sig_atomic_t g_noted_signal = 0;

namespace {

// The process's interpreter. It is never destroyed: there is no teardown,
// and exit handlers may still use it.
Interpreter* g_interp = nullptr;

}  // namespace

// Stand-ins for the subsystems' initialisers and state deleters, used until
// a subsystem defines its own.
#define TOLMAR_WEAK __attribute__((weak))
TOLMAR_WEAK void var_init(Interpreter&) {}
TOLMAR_WEAK void stream_init(Interpreter&) {}
TOLMAR_WEAK void num_init(Interpreter&) {}
TOLMAR_WEAK void clause_init(Interpreter&) {}
TOLMAR_WEAK void trace_init(Interpreter&) {}
TOLMAR_WEAK void bif_init(Interpreter&) {}
TOLMAR_WEAK void registry_init(Interpreter&) {}
TOLMAR_WEAK void error_init(Interpreter&) {}
TOLMAR_WEAK void arexx_init(Interpreter&) {}

#define TOLMAR_WEAK_DELETER(T) \
    template <>                \
    TOLMAR_WEAK void Owned<T>::operator()(T*) const {}
TOLMAR_WEAK_DELETER(VariablesState)
TOLMAR_WEAK_DELETER(StreamsState)
TOLMAR_WEAK_DELETER(ArithmeticState)
TOLMAR_WEAK_DELETER(ClauseState)
TOLMAR_WEAK_DELETER(TraceState)
TOLMAR_WEAK_DELETER(BifState)
TOLMAR_WEAK_DELETER(RegistryState)
TOLMAR_WEAK_DELETER(ErrorState)
TOLMAR_WEAK_DELETER(ArexxState)
TOLMAR_WEAK_DELETER(ParseResult)
#undef TOLMAR_WEAK_DELETER

Interpreter& interp_startup() {
    if (g_interp) return *g_interp;
    Interpreter* interp = new Interpreter();
    g_interp = interp;
    if (!pool_init(*interp)) {
        // Nothing can be reported without memory.
        std::fputs("Tolmar: cannot allocate the memory pools\n", stderr);
        std::exit(5);
    }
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

void process_exit(Interpreter&, int code) { throw ProcessExit{code}; }

std::unique_ptr<ProgramInfo> program_create(Interpreter& interp, std::string_view file, std::string_view environment) {
    auto program = std::make_unique<ProgramInfo>();
    program->input_file = str_make(interp, file);
    program->environment = str_make(interp, environment);
    program->trace_letter = 'N';
    return program;
}
