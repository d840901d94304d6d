// The clause interpreter: procedure levels (CallFrame), the clause loop with
// its continuation and loop stacks, internal routine calls, SIGNAL, EXIT,
// INTERPRET and the simple instructions.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/interp_state.h"
#include "core/strings.h"
#include "engine/variables.h"

struct ParseNode;
struct ParseResult;
struct VariablePool;
class ArgumentList;
struct ConditionTrap;
struct ConditionInfo;
struct ArgumentText;

// The arguments of an internal routine call: their values in order, an unset
// Value standing for an omitted one. Numbers stay numbers; the text form that
// built-in functions read (ARG()) is made the first time it is asked for.
class RoutineArguments {
public:
    RoutineArguments() {}
    ~RoutineArguments() {
        if (flags_) [[unlikely]] release();  // (numbers need nothing)
    }
    RoutineArguments(const RoutineArguments&) = delete;
    RoutineArguments& operator=(const RoutineArguments&) = delete;

    int count() const { return count_; }
    // The values, count() of them.
    const Value* values() const { return flags_ & kMore ? more_->data() : inline_; }
    // Appends the next argument (unset: omitted).
    void push(Value v) {
        if (count_ < kInline) [[likely]] {
            if (v.is_cell()) flags_ |= kStrings;
            new (&inline_[count_++]) Value(std::move(v));
            return;
        }
        push_more(std::move(v));
    }
    // The arguments as an ArgumentList.
    const ArgumentList& text(Interpreter& interp);

private:
    static constexpr int kInline = 4;
    void push_more(Value v);
    void release();
    union {
        Value inline_[kInline];     // the first count_ are constructed until there are more
        std::vector<Value>* more_;  // all of them once there are more than kInline (kMore)
    };
    enum : std::uint8_t { kStrings = 1, kMore = 2, kText = 4 };
    ArgumentText* text_;        // the text form once made (kText)
    int count_ = 0;
    std::uint8_t flags_ = 0;    // kStrings: some inline value holds a string
};

// One procedure level.
// (The fields of four bytes and less are paired so that no padding is left.)
struct CallFrame {
    NumericSettings numeric;              // NUMERIC DIGITS, FUZZ and FORM of this level
    std::int32_t instant_microseconds = 0;  // (of instant_seconds below)
    std::time_t clock_seconds = 0;        // elapsed-time clock of TIME('E'/'R'); 0 = not started
    long clock_microseconds = 0;
    // Runs of clauses at this level: counted when a clause starts and at each
    // pass of a DO loop without a body. The instant of the clause that DATE
    // and TIME share is the one kept for run `instant_run`.
    std::uint64_t clause_runs = 0;
    std::uint64_t instant_run = ~std::uint64_t{0};
    std::int64_t instant_seconds = 0;
    CallFrame* caller = nullptr;          // the calling level; null for a top-level frame
    VariablePool* variables = nullptr;    // the pool symbols of this level are looked up in
    // The arguments this level was called with (not owned): an internal
    // routine's as values, another level's as text. (One word for both.)
    ArgumentList* arguments() const { return args_are_values ? nullptr : static_cast<ArgumentList*>(args); }
    RoutineArguments* routine_arguments() const {
        return args_are_values ? static_cast<RoutineArguments*>(args) : nullptr;
    }
    void set_arguments(ArgumentList* a) { args = a; args_are_values = false; }
    void set_routine_arguments(RoutineArguments* a) { args = a; args_are_values = true; }
    void* args = nullptr;
    StrPtr environment;                   // current ADDRESS environment name
    StrPtr previous_environment;          // the one ADDRESS alone switches back to
    VariablePool* spare_pool = nullptr;   // an emptied pool kept for the next PROCEDURE of a level using this frame
    ConditionInfo* condition_info = nullptr;  // condition being handled here (CONDITION())
    ConditionTrap* traps = nullptr;       // trap table (owned by the conditions code); null until first needed
    std::uint32_t options = 0;            // option bits
    int level = 1;                        // 1 for a top-level frame, caller's + 1 otherwise
    int tree_depth = 0;                   // interpret_tree invocations running at this level
    char trace_setting = 'N';             // the TRACE letter of this level
    bool interactive_trace = false;
    bool owns_pool = false;               // `variables` belongs to this level
    bool args_are_values = false;         // `args` holds RoutineArguments
    const ParseNode* call_site = nullptr;  // the clause whose call is running at this level (traceback), or null

    // Frames come from a store of their own (one per level of a deep recursion).
    static void* operator new(std::size_t size);
    static void operator delete(void* p);
};

// A new frame: a child of `caller` (inheriting its settings and sharing its
// pool until PROCEDURE), or a top-level frame with a fresh pool when
// `caller` is null. The frame is owned by the caller of new_frame.
std::unique_ptr<CallFrame> new_frame(Interpreter& interp, CallFrame* caller);
// Releases what the frame owns (its pool when it owns one, its names).
void remove_frame(Interpreter& interp, CallFrame& frame);
// Makes `frame` the current level (interp.frame, interp.numeric, the pool).
void clause_make_frame_current(Interpreter& interp, CallFrame* frame);
// The arguments of a level as text (null: none); an internal routine's are
// made from their values on first request.
const ArgumentList* clause_frame_arguments(Interpreter& interp, CallFrame& frame);
// The pool of the procedure level numbered `level` (1 = top), or null.
VariablePool* clause_frame_pool_at_level(Interpreter& interp, int level);

// Creates the clause interpreter's state (once, at start-up).
void clause_init(Interpreter& interp);

// Runs a clause list at the current frame until it ends, RETURN runs, or a
// jump leaves it. Returns RETURN's value (unset: none).
Value interpret_tree(Interpreter& interp, const ParseNode* first);

// Runs an internal routine: a new level with `args`, starting at the clause
// after `label`. Returns the routine's RETURN value (unset: none).
Value run_routine(Interpreter& interp, const ParseNode* label, const ParseNode* call, RoutineArguments* args);

// Calls the internal routine a call node was resolved to (its label in
// extra.node): sets SIGL, evaluates the arguments as values and runs the
// routine. `as_function` raises 44.1 when it returns no value.
Value clause_call_routine(Interpreter& interp, const ParseNode& node, bool as_function);
// The same for a call node not resolved yet whose routine starts at `label`.
Value clause_call_routine_to(Interpreter& interp, const ParseNode& node, const ParseNode* label, bool as_function);

// The first label of that name in the current program, or null.
const ParseNode* find_label(Interpreter& interp, std::string_view name);

// INTERPRET: parses and runs the text at the current level.
Value interpret_string(Interpreter& interp, std::string_view text);

// EXIT: stores the value as the program's result and unwinds to its exit
// point. Never returns.
[[noreturn]] void jump_to_exit(Interpreter& interp, const Value& result);

// Creates the first procedure level of `program` (no caller, a fresh pool,
// the default options) and makes it current and program.first_frame. The
// frame lives as long as the process.
CallFrame* clause_create_first_frame(Interpreter& interp, ProgramInfo& program);
// Runs the program's tree at its first frame with `args` as the frame's
// arguments. Returns the value of a RETURN at the top level (empty: none);
// EXIT and untrapped errors leave by ExitJump to the caller's exit point.
StrPtr clause_run_main(Interpreter& interp, ProgramInfo& program, ArgumentList& args);

// Number of active repetitive DO loops (all levels): part of the trace
// indentation.
int clause_loop_depth(Interpreter& interp);

// Raises error 11.0 when the native stack is nearly used up.
void clause_check_stack(Interpreter& interp);

