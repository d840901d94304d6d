// Conditions and traps.
//
// Every procedure level has a table of seven traps, made on first use as a
// copy of the nearest caller's (so a routine's changes lapse when it
// returns). A raised condition whose trap is on becomes a ConditionInfo:
//
//   SIGNAL ON  the trap is turned off, the record becomes the level's
//              condition_info, SIGL (and RC for SYNTAX) are set and control
//              unwinds (SignalJump) to the outermost interpret_tree of the
//              level, which continues at the label;
//   CALL ON    the record waits in the interpreter's pending slot until the
//              next clause boundary, where dispatch_pending runs the handler
//              at a new level, with the trap delayed while it runs.
//
// Interrupt signals are only noted by their handlers; the clause loop turns
// the noted signal into HALT before the next clause.
#include "engine/conditions.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/tree.h"
#include "math/decimal.h"
#include "streams/records.h"

namespace {

struct ConditionDefaults {
    const char* name;
    bool ignore;
    bool discard;
};

constexpr ConditionDefaults kDefaults[kConditionCount] = {
#define TOLMAR_COND_ROW(id, name, ignore, discard) {name, ignore, discard},
    TOLMAR_CONDITIONS(TOLMAR_COND_ROW)
#undef TOLMAR_COND_ROW
};

// The storage of one frame's trap table (CallFrame::traps points at its
// first entry, which is where the storage starts).
struct TrapStorage {
    ConditionTrap traps[kConditionCount];
};
static_assert(std::is_standard_layout_v<TrapStorage>);

void fresh_table(ConditionTrap* t) {
    for (int i = 0; i < kConditionCount; ++i) {
        t[i].on = false;
        t[i].delayed = false;
        t[i].by_signal = false;
        t[i].label.reset();
        t[i].ignore_by_default = kDefaults[i].ignore;
        t[i].discard_while_delayed = kDefaults[i].discard;
    }
}

int current_line(Interpreter& interp) {
    const ParseNode* n = interp.current_node;
    return n && n->line > 0 ? n->line : 0;
}

void set_pending(Interpreter& interp, ConditionInfo* info) {
    delete interp.pending_condition;
    interp.pending_condition = info;
}

// The label a trap names: error 16.1 when it does not exist, `inside_sub`
// (16.2 SIGNAL, 16.3 CALL) when it stands inside a construct.
const ParseNode* handler_label(Interpreter& interp, const ConditionTrap& t, int inside_sub) {
    std::string name(t.label.view());
    const ParseNode* label = find_label(interp, name);
    if (!label) raise_error(interp, 16, 1, {name});
    if (label->extra.bits) raise_error(interp, 16, inside_sub, {name});
    return label;
}

// Control goes to the label of a SIGNAL ON trap at the current level.
// Takes the pending record; never returns.
[[noreturn]] void signal_transfer(Interpreter& interp, ConditionTrap& t) {
    CallFrame& f = *interp.frame;
    ConditionInfo* info = interp.pending_condition;
    interp.pending_condition = nullptr;
    t.on = false;
    t.delayed = false;
    delete f.condition_info;
    f.condition_info = info;
    set_special_number(interp, kSpecialSigl, info->line);
    if (info->condition == COND_SYNTAX) set_special_number(interp, kSpecialRC, info->code);
    const ParseNode* label = handler_label(interp, t, 2);
    stack_before_unwind();
    throw SignalJump{&f, label};
}

// Runs a CALL ON handler at a new level; `t` is the caller's trap entry.
void run_handler(Interpreter& interp, ConditionTrap& t, const ParseNode* label, ConditionInfo* info) {
    clause_check_stack(interp);
    CallFrame* caller = interp.frame;
    const ParseNode* resume = interp.current_node;
    std::unique_ptr<CallFrame> f = new_frame(interp, caller);
    f->condition_info = info;
    f->call_site = resume;
    ProgramInfo* program = interp.program;
    struct Restore {
        Interpreter& interp;
        ConditionTrap& t;
        CallFrame* caller;
        std::unique_ptr<CallFrame>& f;
        const ParseNode* resume;
        ProgramInfo* program;
        ~Restore() {
            interp.current_node = resume;
            t.delayed = false;
            remove_frame(interp, *f);
            clause_make_frame_current(interp, caller);
            if (program && caller) program->interactive = caller->interactive_trace;
        }
    } restore{interp, t, caller, f, resume, program};
    clause_make_frame_current(interp, f.get());
    if (trace_clauses_on(interp)) trace_clause(interp, label, 0);
    Value ignored = interpret_tree(interp, label->next);
}

void novalue_hook(Interpreter& interp, std::string_view name) {
    raise_condition(interp, COND_NOVALUE, 0, 0, -1, name);
}

// The operand as written: a symbol's name or a literal's text, a compound
// name with its tail symbols, else the number itself.
void lostdigits_hook(Interpreter& interp, const ParseNode* source, std::string_view number_text) {
    std::string text;
    if (source) {
        switch (source->kind) {
        case NK_SYMBOL:
        case NK_STEM:
        case NK_CONSTANT:
        case NK_CONSTANT_NUM:
            text.assign(source->name_view());
            break;
        case NK_COMPOUND:
            text.assign(source->name_view());
            for (const ParseNode* p = source->child[0]; p; p = p->child[0]) {
                if (p != source->child[0]) text.push_back('.');
                text.append(p->name_view());
            }
            break;
        default: text.assign(number_text); break;
        }
    } else {
        text.assign(number_text);
    }
    raise_condition(interp, COND_LOSTDIGITS, 0, 0, -1, text);
}

bool offer_condition_hook(Interpreter& interp, const ErrorReport& report) {
    const std::string_view* detail = report.detail.empty() ? nullptr : &report.detail;
    return raise_condition(interp, report.halt ? COND_HALT : COND_SYNTAX, report.number, report.subnumber,
                           report.line, report.description, detail);
}

extern "C" void note_signal(int sig) { g_noted_signal = sig; }

NotreadyTakenHook g_notready_taken = nullptr;

}  // namespace

const char* cond_name(int condition) {
    return condition >= 0 && condition < kConditionCount ? kDefaults[condition].name : "";
}

ConditionTrap* trap_table(Interpreter& interp, CallFrame& frame) {
    if (frame.traps) return frame.traps;
    auto* storage = new TrapStorage;
    CallFrame* from = frame.caller;
    while (from && !from->traps) from = from->caller;
    if (from) {
        for (int i = 0; i < kConditionCount; ++i) {
            const ConditionTrap& s = from->traps[i];
            ConditionTrap& d = storage->traps[i];
            d.on = s.on;
            d.ignore_by_default = s.ignore_by_default;
            d.delayed = s.delayed;
            d.discard_while_delayed = s.discard_while_delayed;
            d.by_signal = s.by_signal;
            if (s.label) d.label = str_dup(interp, *s.label);
        }
    } else {
        fresh_table(storage->traps);
    }
    frame.traps = storage->traps;
    return frame.traps;
}

void cond_release_frame(Interpreter&, CallFrame& frame) {
    delete reinterpret_cast<TrapStorage*>(frame.traps);
    frame.traps = nullptr;
    delete frame.condition_info;
    frame.condition_info = nullptr;
}

int condition_number(Interpreter& interp, int kind) {
    switch (kind) {
    case NK_COND_ERROR: return COND_ERROR;
    case NK_COND_FAILURE: return COND_FAILURE;
    case NK_COND_HALT: return COND_HALT;
    case NK_COND_NOVALUE: return COND_NOVALUE;
    case NK_COND_NOTREADY: return COND_NOTREADY;
    case NK_COND_SYNTAX: return COND_SYNTAX;
    case NK_COND_LOSTDIGITS: return COND_LOSTDIGITS;
    default: raise_internal_error(interp, "conditions", __LINE__, "unknown condition");
    }
}

bool raise_condition(Interpreter& interp, int condition, int code, int subcode, int line,
                     std::string_view description, const std::string_view* detail) {
    CallFrame* f = interp.frame;
    // A level that runs no clauses has no recovery point and takes no trap.
    if (!f || condition < 0 || condition >= kConditionCount || f->tree_depth == 0) return false;
    ConditionTrap& t = trap_table(interp, *f)[condition];
    if (line == -1) line = current_line(interp);
    if (!t.on) return t.ignore_by_default;
    if (t.delayed && t.discard_while_delayed) return false;
    auto* info = new ConditionInfo;
    info->condition = condition;
    info->description = str_make(interp, detail ? *detail : description);
    info->by_signal = t.by_signal;
    info->code = code;
    info->subcode = subcode;
    info->line = line;
    set_pending(interp, info);
    if (!t.by_signal) return true;
    signal_transfer(interp, t);
}

void dispatch_pending(Interpreter& interp) {
    while (ConditionInfo* info = interp.pending_condition) {
        CallFrame* f = interp.frame;
        if (!f) return;
        ConditionTrap& t = trap_table(interp, *f)[info->condition];
        if (info->condition == COND_NOTREADY && g_notready_taken) g_notready_taken(interp, info->description.view());
        if (t.delayed) return;
        if (!t.on) {
            if (t.ignore_by_default) return;
            int code = info->code;
            set_pending(interp, nullptr);
            raise_error(interp, code, 0);
        }
        if (t.by_signal) signal_transfer(interp, t);
        const ParseNode* label = handler_label(interp, t, 3);
        t.delayed = true;
        set_special_number(interp, kSpecialSigl, info->line);
        interp.pending_condition = nullptr;
        run_handler(interp, t, label, info);
    }
}

void set_trap(Interpreter& interp, const ParseNode& node) {
    int condition = condition_number(interp, node.child[1] ? node.child[1]->kind : -1);
    ConditionTrap& t = trap_table(interp, *interp.frame)[condition];
    bool on = node.child[0] && node.child[0]->kind == NK_ON;
    t.by_signal = node.kind == NK_SIGNAL_TRAP;
    t.delayed = false;
    t.on = on;
    if (node.name) t.label = str_make(interp, node.name_view());
    else if (on) t.label = str_make(interp, cond_name(condition));
    else t.label.reset();
}

void install_signal_handlers(Interpreter& interp) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns and sees the signal
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        if (sigaction(sig, &sa, nullptr) != 0) raise_error(interp, 48, 0);
}

namespace {
// The noted "signal" that stands for a step hook: no signal has this number.
constexpr int kStepSignal = -1;
StepHook g_step_hook = nullptr;
}  // namespace

void cond_set_step_hook(StepHook hook) {
    g_step_hook = hook;
    g_noted_signal = hook ? kStepSignal : 0;
}

void deliver_signal(Interpreter& interp) {
    if (g_noted_signal == kStepSignal) [[unlikely]] {
        if (!g_step_hook()) return;
        g_noted_signal = 0;
        g_step_hook = nullptr;
        interp.exiting = true;
        jump_to_exit(interp, Value());
    }
    int sig = g_noted_signal;
    g_noted_signal = 0;
    stream_flush_all(interp);  // what the program wrote is in its files before anything handles HALT
    const char* name = sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "";
    if (!raise_condition(interp, COND_HALT, 4, 0, -1, name)) raise_error_returning(interp, 4, 0);
}

void cond_command_completed(Interpreter& interp, std::string_view command, int rc, const ParseNode* clause) {
    set_special_number(interp, kSpecialRS, rc > 0 ? 1 : rc < 0 ? -1 : 0);
    if (rc == 0) return;
    trace_rc(interp, clause, rc);
    int condition = rc < 0 ? COND_FAILURE : COND_ERROR;
    if (!interp.frame) return;
    if (trap_table(interp, *interp.frame)[condition].on)
        raise_condition(interp, condition, rc, 0, clause && clause->line > 0 ? clause->line : 0, command);
}

void cond_set_notready_hook(NotreadyTakenHook hook) { g_notready_taken = hook; }

void cond_init(Interpreter& interp) {
    error_hooks().offer_condition = &offer_condition_hook;
    var_set_novalue_hook(interp, &novalue_hook);
    num_set_lostdigits_hook(interp, &lostdigits_hook);
    num_set_interrupt_hook(interp, &deliver_signal);
}

const ConditionInfo* cond_current(Interpreter& interp) {
    for (CallFrame* f = interp.frame; f; f = f->caller)
        if (f->condition_info) return f->condition_info;
    return nullptr;
}

TrapState cond_trap_state(Interpreter& interp, int condition) {
    if (!interp.frame) return TrapState::off;
    const ConditionTrap& t = trap_table(interp, *interp.frame)[condition];
    return t.delayed ? TrapState::delayed : t.on ? TrapState::on : TrapState::off;
}
