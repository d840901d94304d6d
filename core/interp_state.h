// The interpreter record threaded through every operation, the record of one
// running program, and the non-local exits that unwind to recorded points.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

struct CallFrame;
struct ConditionInfo;
struct ParseNode;
struct ParseResult;
struct OsOperations;

// Subsystem states. Each subsystem defines its record and its Owned<>
// deleter in its own source; the Interpreter only holds them.
struct MemoryPools;
struct FrontState;
struct VariablesState;
struct QueuesState;
struct StreamsState;
struct ClauseState;
struct ExprState;
struct TraceState;
struct ErrorState;
struct BifState;
struct RegistryState;
struct ShellState;
struct EnvironmentsState;
struct ArithmeticState;
struct ArexxState;

template <class T>
struct Owned {
    void operator()(T* p) const;  // specialised by the owning module
};
template <class T>
using Handle = std::unique_ptr<T, Owned<T>>;

// The deleters of the subsystem states. Each owning module defines its own
// (a plain definition: a state whose module is not linked in fails to link).
template <> void Owned<MemoryPools>::operator()(MemoryPools* p) const;
template <> void Owned<FrontState>::operator()(FrontState* p) const;
template <> void Owned<VariablesState>::operator()(VariablesState* p) const;
template <> void Owned<QueuesState>::operator()(QueuesState* p) const;
template <> void Owned<StreamsState>::operator()(StreamsState* p) const;
template <> void Owned<ArithmeticState>::operator()(ArithmeticState* p) const;
template <> void Owned<ClauseState>::operator()(ClauseState* p) const;
template <> void Owned<ExprState>::operator()(ExprState* p) const;
template <> void Owned<TraceState>::operator()(TraceState* p) const;
template <> void Owned<BifState>::operator()(BifState* p) const;
template <> void Owned<RegistryState>::operator()(RegistryState* p) const;
template <> void Owned<ShellState>::operator()(ShellState* p) const;
template <> void Owned<EnvironmentsState>::operator()(EnvironmentsState* p) const;
template <> void Owned<ErrorState>::operator()(ErrorState* p) const;
template <> void Owned<ArexxState>::operator()(ArexxState* p) const;
template <> void Owned<ParseResult>::operator()(ParseResult* p) const;

// NUMERIC settings of a procedure level.
enum NumericForm : std::uint8_t { kFormScientific = 0, kFormEngineering = 1 };
struct NumericSettings {
    int digits = 9;
    int fuzz = 0;
    NumericForm form = kFormScientific;
};

enum Invocation : std::uint8_t { kInvokeCommand = 0, kInvokeFunction = 1, kInvokeSubroutine = 2 };

// One running program: the main program or an external routine.
struct ProgramInfo {
    StrPtr input_file;          // fully qualified program file name, or "<stdin>"
    StrPtr environment;         // initial ADDRESS environment
    std::FILE* input = nullptr; // open program file while it is read; null = stdin
    char trace_letter = 'N';    // TRACE setting given to the first frame
    bool interactive = false;   // interactive tracing on
    bool has_exit_jump = false; // an exit point is recorded (ExitJump is caught)
    StrPtr result;              // value given by EXIT, or the negated error number
    CallFrame* first_frame = nullptr;     // the outermost procedure level
    ProgramInfo* parent = nullptr;        // caller's record for an external routine
    CallFrame* parent_frame = nullptr;    // the calling level of an external routine
    std::uint32_t hook_flags = 0;
    Invocation invocation = kInvokeCommand;
    bool trace_forced = false;  // -t gave a TRACE setting
    Handle<ParseResult> tree;   // the parse tree and its tables
    int trace_indent = 0;       // extra indentation of trace lines
};

// ---- Non-local exits. Thrown objects name their target; a catcher that
// is not the target rethrows. ----

// EXIT, or an error that nothing traps: unwinds to the program's exit point.
// The value (if any) is in ProgramInfo::result; Interpreter::exiting tells
// an EXIT from an error.
struct ExitJump {
    ProgramInfo* program;
};

// A SIGNAL-type transfer (trapped condition, SIGNAL from INTERPRET) to the
// recovery point of a procedure level, which resumes after the label.
struct SignalJump {
    CallFrame* frame;
    const ParseNode* target = nullptr;
};

// The interpreter itself ends the process with `code` (process_exit).
struct ProcessExit {
    int code;
};

// Called just before one of the jumps above is thrown. Under
// AddressSanitizer it clears the shadow of the stack that the jump is about
// to unwind when that is more than the 64 MB the sanitizer clears itself,
// so that deep recursion can end in an error; otherwise it does nothing.
// `stack_after_unwind`, called where such a jump is caught and the program
// goes on, clears what the unwinding itself left there.
#if defined(__SANITIZE_ADDRESS__)
void stack_before_unwind();
void stack_after_unwind();
#else
inline void stack_before_unwind() {}
inline void stack_after_unwind() {}
#endif

// The native stack the interpreter runs on when the program entry gave it
// one of its own on the current thread (not a thread of its own): its
// lowest address and its size. A size of 0 forgets it.
void interp_set_native_stack(void* low, std::size_t size);
// The bounds of the native stack that `address` lies on: the one set above
// when it holds the address, else the current thread's. False when they
// cannot be found.
bool interp_native_stack(std::uintptr_t address, std::uintptr_t& low, std::size_t& size);

// The per-process interpreter record.
struct Interpreter {
    // Subsystem states, created in start-up order.
    Handle<MemoryPools> pools;
    Handle<FrontState> front;
    Handle<VariablesState> variables;
    Handle<QueuesState> queues;
    Handle<StreamsState> streams;
    Handle<ArithmeticState> arithmetic;
    Handle<ClauseState> clauses;
    Handle<ExprState> expressions;
    Handle<TraceState> tracing;
    Handle<BifState> bifs;
    Handle<RegistryState> registry;
    Handle<ShellState> shell;
    Handle<EnvironmentsState> environments;
    Handle<ErrorState> errors;
    Handle<ArexxState> arexx;
    void* heap_head = nullptr;  // head of the list of live raw heap blocks

    // The temporary text ring of str_tmp_c.
    char* tmp_ring[8] = {};
    int tmp_next = 0;

    ProgramInfo* program = nullptr;  // current program
    CallFrame* frame = nullptr;      // current procedure level
    NumericSettings* numeric = &default_numeric;  // the current level's NUMERIC settings
    NumericSettings default_numeric;

    std::FILE* diagnostic = stderr;  // trace output and error messages
    char trace_letter = 'N';         // copy of the current frame's TRACE letter
    bool restricted = false;         // safe mode (-r)

    // Protected section (a parse): an error inside it discards the partial
    // result before the jump continues.
    bool protect_active = false;
    int protect_reason = 0;
    int protect_exit_code = 0;

    OsOperations* os_ops = nullptr;
    int thread_number = 1;
    std::uint32_t default_options = 0;
    bool default_options_ready = false;
    const ParseNode* current_node = nullptr;  // the clause being executed
    bool exiting = false;                     // EXIT is on its way to the exit point
    ConditionInfo* pending_condition = nullptr;  // raised, waiting for dispatch (the conditions code's)

    std::string own_executable;  // the interpreter's own path, for restarting it
};

// The NUMERIC settings in force: the current level's (NUMERIC DIGITS, FUZZ
// and FORM). The one way the engine and the arithmetic read them.
inline int numeric_digits(const Interpreter& interp) { return interp.numeric->digits; }
inline int numeric_fuzz(const Interpreter& interp) { return interp.numeric->fuzz; }
inline NumericForm numeric_form(const Interpreter& interp) { return interp.numeric->form; }

// The interpreter of this process, started on the first call: the memory
// pools first, then the operating-system start-up and the initialisers of
// the subsystems in the order below. Later calls return the same record.
Interpreter& interp_startup();
// The process's interpreter, for code that has no record at hand (starts it
// when it is not running yet).
Interpreter& interp_current();

// Ends the interpreter with an exit status: throws ProcessExit, which the
// process entry turns into the status. Never returns.
[[noreturn]] void process_exit(Interpreter& interp, int code);

// ProgramInfo of a program: file name and initial environment given,
// everything else as at creation (trace letter N, no frames, no result).
std::unique_ptr<ProgramInfo> interp_program_create(Interpreter& interp, std::string_view file, std::string_view environment);

// Subsystem initialisers, called by interp_startup in this order. Each
// subsystem defines its own in its source and creates its state there (from
// the pools).
void parse_init(Interpreter& interp);      // parser (the line its errors report)
void os_startup(Interpreter& interp);      // operating-system operations for commands
void var_init(Interpreter& interp);        // variable pools
void queue_init(Interpreter& interp);      // data queues
void stream_init(Interpreter& interp);     // streams
void num_init(Interpreter& interp);        // decimal arithmetic
void clause_init(Interpreter& interp);     // clause interpreter
void trace_init(Interpreter& interp);      // tracing
void bif_init(Interpreter& interp);        // built-in functions
void registry_init(Interpreter& interp);   // external function packages
void shell_init(Interpreter& interp);      // host commands
void env_init(Interpreter& interp);        // command environments
void error_init(Interpreter& interp);      // error reporting and message texts
void arexx_init(Interpreter& interp);      // ARexx-compatible functions

// ---- Process globals beside the interpreter ----
// State that lives outside the Interpreter record, each with the reason and
// what it takes for granted. All of it assumes one interpreter per process,
// running on one thread (interp_startup makes one and never a second).
//   g_noted_signal (here)      the signal handlers' note: a handler cannot
//                              reach the record.
//   g_interp (core/interp_state.cpp)  the process's interpreter itself.
//   error_hooks() (core/error)  the hooks the subsystems install at start-up:
//                              one set for the one interpreter; so is the
//                              NOTREADY hook (cond_set_notready_hook) and
//                              the step hook (cond_set_step_hook) of
//                              engine/conditions.
//   g_tables (core/strings)    the character classes and cases of the
//                              process's locale (setlocale is per process).
//   g_var_current, g_sigl_dotted (engine/variables)  the current pool's access
//                              order, SIGL slot and epoch, and the .SIGL slot:
//                              read by the check of every variable node's
//                              cache (var_cached_slot, no Interpreter at hand)
//                              and by every call's setting of SIGL.
//   g_free_cells, g_short_cells, g_small_cells, one_byte_value's cells
//                              (engine/value)  the value cells' free lists and
//                              shared cells: a value is one word and frees its
//                              cell in its destructor; they hold strings of
//                              the interpreter's pools.
//   g_free_records, g_no_tails (engine/variables)  the variable records' free
//                              list and the empty tail table (never written),
//                              used by the hash-table code, which takes no
//                              Interpreter.
//   g_pool_store (engine/variables), g_frame_store (engine/clauses)  the
//                              record stores of variable pools and frames:
//                              their operator new and delete take no
//                              Interpreter.
//   g_word_memos (bifs/strings)  the word spans of the last two values WORD and
//                              its kin walked, read on every such call without
//                              a look-up; it holds those values (their cells,
//                              of the interpreter's pools).
//   g_cache_holds (engine/value)  the Values in which caches such as the word
//                              memo hold cells, registered at start-up: a
//                              change of a text in place takes a cache's
//                              reference back there (val_take_cache_hold).
//   g_fixed_clock, g_fixed_instant, g_loose_clock_* (bifs/datetime)  a test's
//                              fixed clock and the elapsed-time clock of calls
//                              made outside any procedure level.
//   main_program (core/main)   the main program's record, kept for exit
//                              handlers.
//   g_owner (streams/records)  the interpreter whose streams the process's
//                              exit handler flushes (stream_flush_at_exit).
//   g_forward_signal, g_running_child, g_wait_mask, g_interrupts_blocked
//                              (host/osops)  the interrupt to pass on to the
//                              running command, its pid and the signal mask
//                              waited with: read by a signal handler.

// Set by the signal handlers; the clause loop turns it into HALT.
extern volatile std::sig_atomic_t g_noted_signal;
