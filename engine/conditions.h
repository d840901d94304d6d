// Conditions and traps: the per-level trap tables set by SIGNAL ON/OFF and
// CALL ON/OFF, the raising of the seven conditions, their dispatch at clause
// boundaries, the data CONDITION() reads, and the interrupt signals that
// become HALT.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/interp_state.h"
#include "core/strings.h"

struct Interpreter;
struct CallFrame;
struct ParseNode;

// The conditions, numbered as the trap tables index them:
// X(id, name, ignored when not trapped, discarded while its handler runs)
#define TOLMAR_CONDITIONS(X)                    \
    X(COND_ERROR, "ERROR", true, true)          \
    X(COND_FAILURE, "FAILURE", true, true)      \
    X(COND_HALT, "HALT", false, false)          \
    X(COND_NOVALUE, "NOVALUE", true, false)     \
    X(COND_NOTREADY, "NOTREADY", true, true)    \
    X(COND_SYNTAX, "SYNTAX", false, true)       \
    X(COND_LOSTDIGITS, "LOSTDIGITS", false, false)

enum ConditionId : int {
#define TOLMAR_COND_ENUM(id, name, ignore, discard) id,
    TOLMAR_CONDITIONS(TOLMAR_COND_ENUM)
#undef TOLMAR_COND_ENUM
    kConditionCount
};

// The condition's name ("ERROR" ... "LOSTDIGITS").
const char* cond_name(int condition);

// One entry of a trap table.
struct ConditionTrap {
    bool on = false;               // the trap is enabled
    bool ignore_by_default = false;
    bool delayed = false;          // a CALL ON handler for this condition is running
    bool discard_while_delayed = false;
    bool by_signal = false;        // set by SIGNAL ON (else CALL ON)
    StrPtr label;                  // the handler label, or none
};

// A raised condition.
struct ConditionInfo {
    int condition = 0;
    StrPtr description;
    bool by_signal = false;
    int code = 0;     // RC for ERROR/FAILURE, the error number for SYNTAX, 4 for HALT
    int subcode = 0;  // the error subnumber for SYNTAX
    int line = 0;     // the line of the clause being executed when it arose
};

// The frame's table of kConditionCount traps; a frame without one gets a copy
// of its nearest caller's (a top-level frame a fresh one).
ConditionTrap* trap_table(Interpreter& interp, CallFrame& frame);

// Condition number of a condition keyword node kind (NK_COND_...).
int condition_number(Interpreter& interp, int kind);

// Raises a condition. `line` -1 means the current clause's line. The record's
// description is `detail` when given, else `description`. Returns true when
// the condition was taken (a CALL ON trap made it pending) or is ignored by
// default; false tells the caller to take the default action. A SIGNAL ON
// trap does not return (it unwinds to the frame's recovery point).
bool raise_condition(Interpreter& interp, int condition, int code, int subcode, int line,
                     std::string_view description, const std::string_view* detail = nullptr);

// Runs at each clause boundary while a condition is pending: a SIGNAL-type
// one transfers control, a CALL-type one runs its handler at a new level.
void dispatch_pending(Interpreter& interp);

// SIGNAL ON/OFF and CALL ON/OFF (NK_SIGNAL_TRAP, NK_CALL_TRAP).
void set_trap(Interpreter& interp, const ParseNode& node);

// Handlers for SIGINT, SIGTERM and SIGHUP that only note the signal.
void install_signal_handlers(Interpreter& interp);
// Turns the noted signal into the HALT condition (error 4 when untrapped).
void deliver_signal(Interpreter& interp);

// Releases what the conditions code hung on a frame (its trap table and its
// condition record); called when the frame is removed.
void cond_release_frame(Interpreter& interp, CallFrame& frame);

// Installs the hooks of raise_error, the variable pools and the arithmetic.
void cond_init(Interpreter& interp);

// A command ended with return code `rc`: traces a non-zero code and raises
// FAILURE (rc < 0) or ERROR (rc > 0) when that trap is on. The interface of
// the host-command layer.
void cond_command_completed(Interpreter& interp, std::string_view command, int rc, const ParseNode* clause);

// Called when a NOTREADY condition is taken up by its trap, with the
// stream's name (the condition's description): the stream layer clears
// the stream's error state there.
using NotreadyTakenHook = void (*)(Interpreter& interp, std::string_view stream);
void cond_set_notready_hook(NotreadyTakenHook hook);

// The condition being handled by the current level or the nearest level
// that called it (what CONDITION() reports), or null.
const ConditionInfo* cond_current(Interpreter& interp);
// The state of the current level's trap for `condition`.
enum class TrapState : std::uint8_t { off, on, delayed };
TrapState cond_trap_state(Interpreter& interp, int condition);

// A step hook, for the fuzzing programs (no language change): while one is
// set, every clause boundary, loop step and long operation calls it, and
// when it answers true the program ends as by EXIT. Null removes it.
using StepHook = bool (*)();
void cond_set_step_hook(StepHook hook);

// The clause loop's check before each clause: the noted signal and the
// pending condition.
inline void cond_clause_boundary(Interpreter& interp) {
    if (g_noted_signal) [[unlikely]] deliver_signal(interp);
    if (interp.pending_condition) [[unlikely]] dispatch_pending(interp);
}
