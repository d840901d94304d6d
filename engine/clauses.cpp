// The clause interpreter.
//
// interpret_tree walks a clause list without native recursion for nested
// constructs. Two explicit stacks carry the nesting:
//
//   continuation stack  clauses to resume with when a list ends: the clause
//                       after an IF, SELECT or DO, the OTHERWISE of a SELECT,
//                       and the DO clause itself while its body runs (the DO
//                       then performs its next iteration);
//   loop stack          one record per active repetitive DO (its TO, BY and
//                       FOR state); the innermost loop is on top.
//
// Each invocation owns the entries above the sizes it found on entry and
// trims back to them when it returns, and when SIGNAL moves control. A new
// procedure level (internal CALL or function) re-enters interpret_tree
// recursively with a new CallFrame, except for the calls whose caller has
// nothing left to evaluate afterwards, RETURN f(...), v = f(...) and
// CALL f: the clause loop enters those levels itself (a LevelEntry each)
// and goes on in the routine, so that a chain of them costs no native
// stack. INTERPRET
// re-enters interpret_tree at the same frame. SIGNAL from interpreted code
// unwinds (as a SignalJump) to the outermost invocation of the frame, which
// ends every construct of the routine, INTERPRET included; a jump passing
// the invocation that entered levels leaves them on the way.
#include "engine/clauses.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/arguments.h"
#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "core/main.h"
#include "core/memory.h"
#include "engine/expr.h"
#include "engine/quicken.h"
#include "engine/templates.h"
#include "engine/conditions.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/parser.h"
#include "math/decimal.h"
#include "host/environments.h"
#include "queues/queues.h"
#include "streams/records.h"

namespace {

struct LoopRecord {
    const ParseNode* loop = nullptr;  // the DO clause
    std::int64_t for_count = -1;      // remaining FOR / repetition count; -1 none
    int by_sign = 1;                  // -1 when BY is negative
    Value by;                         // BY value, or unset
    Value to;                         // TO limit, or unset
    bool simple_int = false;          // a simple control variable, whole TO and BY, nothing else
    // For such a loop: the control variable's slot in the pool of `epoch`,
    // and TO and BY as numbers checked against the digits of `numeric` (the
    // key of the settings with FUZZ 0; 0 when not checked: the step goes
    // the general way). `limit` is val_int_digit_limit of those digits.
    Value* slot = nullptr;
    std::uint64_t epoch = 0;
    std::int64_t step = 1, limit_to = 0;
    std::uint64_t limit = 0;
    std::uint64_t numeric = 0;
    // The control values from which a step stays within the digits and does
    // not pass TO: cont_lo to cont_lo + cont_span. None by default (no direct
    // whole number is INT64_MIN); the step and the test then go the longer
    // way.
    std::int64_t cont_lo = INT64_MIN;
    std::uint64_t cont_span = 0;
};

// NUMERIC DIGITS and FUZZ as one word, compared at once.
inline std::uint64_t numeric_key(const NumericSettings& n) {
    return static_cast<std::uint32_t>(n.digits) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.fuzz)) << 32;
}

// Label index of one tree: the first label of each name.
struct LabelIndex : NodeCache {
    std::unordered_map<std::string, const ParseNode*> first;
};

}  // namespace

// The continuation stack: a plain array, its pushes inlined in the loop.
class ClauseStack {
public:
    ClauseStack() = default;
    ClauseStack(const ClauseStack&) = delete;
    ClauseStack& operator=(const ClauseStack&) = delete;
    ~ClauseStack() { std::free(data_); }
    std::size_t size() const { return size_; }
    const ParseNode* back() const { return data_[size_ - 1]; }
    void pop_back() { --size_; }
    [[gnu::always_inline]] void push_back(const ParseNode* p) {
        if (size_ == cap_) [[unlikely]] grow();
        data_[size_++] = p;
    }
    void resize(std::size_t n) {  // only ever shrinks
        if (n < size_) size_ = n;
    }

private:
    [[gnu::noinline]] void grow() {
        std::size_t cap = cap_ ? cap_ * 2 : 64;
        void* p = std::realloc(data_, cap * sizeof(const ParseNode*));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<const ParseNode**>(p);
        cap_ = cap;
    }
    const ParseNode** data_ = nullptr;
    std::size_t size_ = 0, cap_ = 0;
};

// The text form of a routine's arguments (RoutineArguments::text). Text
// forms are reused: ARG() in a routine called often allocates nothing.
struct ArgumentText {
    ArgumentList list;
    std::vector<ArgumentText*>* spares;  // where it goes back when the call ends (ClauseState::spare_texts)
};

// A procedure level the clause loop entered itself, without native
// recursion: RETURN f(...), v = f(...) and CALL f of an internal routine.
// What the return to the caller needs, and the routine's arguments.
struct LevelEntry {
    CallFrame* frame = nullptr;        // the level (null while its arguments are evaluated)
    const ParseNode* node = nullptr;   // the call: the function node of RETURN or of v =, or the CALL clause
    // The level's stack bases (its caller's are the entry's below, or the
    // clause loop's own). (Each stack holds fewer than 2^32 entries: a
    // level costs far more memory than an entry.)
    std::uint32_t own_cont = 0, own_loop = 0;
    RoutineArguments args;
    // A function call is a part of the caller's clause (the level's call
    // site), which is a RETURN or an assignment; a CALL is the clause.
    bool function() const { return node != frame->call_site; }
};

// The entries of the levels above, in chunks that stay where they are (an
// entry's arguments are pointed to) and are kept for reuse.
class LevelStack {
public:
    LevelStack() = default;
    LevelStack(const LevelStack&) = delete;
    LevelStack& operator=(const LevelStack&) = delete;
    ~LevelStack() {
        while (size_) pop();
        for (void* c : chunks_) ::operator delete(c);
    }
    std::size_t size() const { return size_; }
    LevelEntry& at(std::size_t i) { return static_cast<LevelEntry*>(chunks_[i / kChunk])[i % kChunk]; }
    LevelEntry& back() { return *top_; }
    LevelEntry& push() {
        if (size_ % kChunk == 0) {  // (the next entry starts a chunk)
            if (size_ == chunks_.size() * kChunk) chunks_.push_back(::operator new(sizeof(LevelEntry) * kChunk));
            top_ = static_cast<LevelEntry*>(chunks_[size_ / kChunk]);
        } else {
            ++top_;
        }
        new (top_) LevelEntry();
        ++size_;
        return *top_;
    }
    void pop() {
        top_->~LevelEntry();
        --size_;
        if (size_ % kChunk != 0) --top_;
        else top_ = size_ ? &at(size_ - 1) : nullptr;
    }

private:
    static constexpr std::size_t kChunk = 256;
    std::vector<void*> chunks_;
    std::size_t size_ = 0;
    LevelEntry* top_ = nullptr;  // the entry on top (size_ of them)
};

// The stack bases of the level a clause loop runs, and the number of
// entered levels below the loop's own (those above are its).
struct RunBases {
    std::size_t cont, loop;
    const std::size_t levels;
    const std::size_t first_cont, first_loop;  // those of the level the loop started at
};

struct ClauseState {
    ClauseStack cont;                     // continuation stack
    std::vector<LoopRecord> loops;        // loop stack
    std::string out;                      // SAY's line buffer
    // Frames of returned routines, for reuse (owned).
    static constexpr int kSpareFrames = 64;
    CallFrame* spare_frames[kSpareFrames] = {};
    int spare_count = 0;
#if TOLMAR_POOL_POISONING
    PoolQuarantine<CallFrame, 8> held_frames;  // returned last, poisoned, before they are spare
#endif
    std::vector<std::unique_ptr<CallFrame>> top_frames;  // first frames of programs
    int interpret_depth = 0;   // INTERPRET instructions running
    bool quicken = true;       // trees are quickened (TOLMAR_NO_QUICKEN unset at start-up)
    std::uintptr_t stack_limit = 0;  // below this address the native stack is nearly used up
    std::vector<ArgumentText*> spare_texts;  // text forms of arguments, for reuse (owned)
    LevelStack levels;                    // levels entered by clause loops (LevelEntry)
    ClauseState() = default;
    ClauseState(const ClauseState&) = delete;
    ClauseState& operator=(const ClauseState&) = delete;
    ~ClauseState() {
        for (int i = 0; i < spare_count; ++i) {
            POOL_UNPOISON(spare_frames[i], sizeof(CallFrame));
            delete spare_frames[i];
        }
        for (ArgumentText* t : spare_texts) {
            POOL_UNPOISON(t, sizeof(ArgumentText));
            delete t;
        }
#if TOLMAR_POOL_POISONING
        held_frames.drain([](CallFrame* f) {
            POOL_UNPOISON(f, sizeof(CallFrame));
            delete f;
        });
#endif
    }
};

template <>
void Owned<ClauseState>::operator()(ClauseState* p) const { delete p; }

namespace {
RecordStore<CallFrame>& g_frame_store = *new RecordStore<CallFrame>;
}  // namespace

void* CallFrame::operator new(std::size_t) { return g_frame_store.get(); }  // (nothing derives from it)
void CallFrame::operator delete(void* p) { g_frame_store.give(p); }

namespace {

// Internal call levels; deeper calls raise error 11, as does a call when
// the native stack is nearly used up (clause_check_stack), whichever comes first.
constexpr int kMaxCallDepth = 250000;
constexpr int kMaxInterpretDepth = 20000;  // nested INTERPRET instructions, likewise

ClauseState& cs(Interpreter& interp) { return *interp.clauses; }

[[noreturn]] void internal_fault(Interpreter& interp, const char* what) {
    raise_error(interp, 49, 1, {"clauses", interp.current_node ? interp.current_node->line : 0, what});
}

// Abandons the loops and constructs of an invocation.
[[gnu::always_inline]] inline void trim_to(ClauseState& s, std::size_t cont_base, std::size_t loop_base) {
    s.cont.resize(cont_base);
    // (empty() first: it needs no division by the size of a record)
    if (!s.loops.empty() && s.loops.size() > loop_base) [[unlikely]] s.loops.resize(loop_base);
}

std::string_view text_of(const Value& v, IntText& it) { return val_text(v, it); }


// ---- SAY ----

void say(Interpreter& interp, std::string_view text) { stream_say(interp, text); }

std::string upper_of(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
    return r;
}
std::string lower_of(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = static_cast<char>(char_lower(static_cast<unsigned char>(c)));
    return r;
}

// The words of a value (white-space separated).
template <class F>
void for_each_word(std::string_view t, F f) {
    std::size_t i = 0;
    auto white = [](unsigned char c) { return c == ' ' || char_is(kCharSpace, c); };
    while (i < t.size()) {
        while (i < t.size() && white(static_cast<unsigned char>(t[i]))) ++i;
        std::size_t j = i;
        while (j < t.size() && !white(static_cast<unsigned char>(t[j]))) ++j;
        if (j > i) f(t.substr(i, j - i));
        i = j;
    }
}

// ---- Simple instructions ----

void exec_numeric(Interpreter& interp, const ParseNode& n) {
    NumericSettings& num = interp.frame->numeric;
    switch (n.kind) {
    case NK_NUMERIC_DIGITS: {
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        std::string_view t = text_of(v, it);
        int status = 0;
        std::int32_t d = num_string_to_int(interp, t, status);
        if (status || d < 0) raise_error(interp, 26, 5, {t});
        if (d <= num.fuzz) raise_error(interp, 33, 1, {d, num.fuzz});
        if (d > kNumMaxDigits) num_check_digits(interp, d);
        num.digits = d;
        break;
    }
    case NK_NUMERIC_DIGITS_DEFAULT:
        if (num.fuzz > 8) raise_error(interp, 33, 1, {9, num.fuzz});
        num.digits = 9;
        break;
    case NK_NUMERIC_FUZZ: {
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        std::string_view t = text_of(v, it);
        int status = 0;
        std::int32_t f = num_string_to_int(interp, t, status);
        if (status || f < 0) raise_error(interp, 26, 6, {t});
        if (f >= num.digits) raise_error(interp, 33, 1, {num.digits, f});
        num.fuzz = f;
        break;
    }
    case NK_NUMERIC_FUZZ_DEFAULT: num.fuzz = 0; break;
    case NK_NUMERIC_FORM:
        num.form = n.child[0] && n.child[0]->kind == NK_ENGINEERING ? kFormEngineering : kFormScientific;
        break;
    case NK_NUMERIC_FORM_DEFAULT: num.form = kFormScientific; break;
    case NK_NUMERIC_FORM_VALUE: {
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        std::string u = upper_of(text_of(v, it));
        if (u == "SCIENTIFIC" || u == "S") num.form = kFormScientific;
        else if (u == "ENGINEERING" || u == "E") num.form = kFormEngineering;
        else raise_error(interp, 33, 0);
        break;
    }
    default: break;
    }
}

void exec_drop_upper(Interpreter& interp, const ParseNode& n, bool drop) {
    for (const ParseNode* item = n.child[0]; item; item = item->child[0]) {
        std::string_view name = item->name_view();
        if (item->kind == NK_NAME_INDIRECT) {
            Value v = var_get_by_name(interp, name);
            IntText it;
            std::string words(text_of(v, it));
            for_each_word(words, [&](std::string_view w) {
                std::string u = upper_of(w);
                trace_target_name(interp, u);
                if (drop) var_drop_by_name(interp, u);
                else var_upper_by_name(interp, u);
            });
            continue;
        }
        trace_target_name(interp, name);
        if (drop) {
            var_drop_by_name(interp, name);
        } else {
            var_upper_by_name(interp, name);
        }
    }
}

std::string source_string(Interpreter& interp) {
    std::string s = system_name();
    ProgramInfo* p = interp.program;
    Invocation inv = p ? p->invocation : kInvokeCommand;
    s += inv == kInvokeFunction ? " FUNCTION" : inv == kInvokeSubroutine ? " SUBROUTINE" : " COMMAND";
    s += ' ';
    if (p && p->input_file) s += p->input_file.view();
    return s;
}



// ---- PULL, PUSH and QUEUE on the current data queue. (Kept out of line:
// the clause loop's frame stays small, which deep recursion needs.) ----


[[gnu::noinline]] void exec_pull(Interpreter& interp, const ParseNode& n) {
    StrPtr line = queue_pull(interp);
    str_upper(*line);
    parse_template(interp, line.view(), n.child[0], false);
}

[[gnu::noinline]] void exec_push_queue(Interpreter& interp, const ParseNode& n) {
    StrPtr line;
    if (n.child[0]) line = val_to_str(interp, expr_evaluate(interp, n.child[0]));
    else line = str_make(interp, std::string_view());
    if (n.kind == NK_PUSH) queue_push(interp, std::move(line));
    else queue_queue(interp, std::move(line));
}

// A simple variable name as the pools keep it (no period, no lower case).
bool simple_upper_name(std::string_view n) {
    if (n.empty() || n[0] == '.') return false;
    for (char c : n)
        if (c == '.' || (c >= 'a' && c <= 'z')) return false;
    return true;
}

void exec_parse(Interpreter& interp, const ParseNode& n) {
    unsigned flags = static_cast<unsigned>(n.extra.bits);
    if (opt_strict_ansi(interp.frame->options)) {
        if (flags & kParseLower) raise_error(interp, 90, 2, {"PARSE LOWER"});
        if (flags & kParseCaseless) raise_error(interp, 90, 2, {"PARSE CASELESS"});
    }
    const ParseNode* src = n.child[0];
    const ParseNode* tmpl = n.child[1];
    if (src && src->kind == NK_SRC_ARG) {
        CallFrame& f = *interp.frame;
        if (RoutineArguments* a = f.routine_arguments())
            template_argument_values(interp, a->values(), a->count(), tmpl, flags);
        else
            parse_arguments(interp, f.arguments(), tmpl, flags);
        return;
    }
    Value keep;
    StrPtr pulled;
    std::string text;
    std::string_view view;
    IntText it;
    switch (src ? src->kind : NK_SRC_VALUE) {
    // (the line where it lies: nothing a template does reads standard input)
    case NK_SRC_LINEIN: view = read_default_line_view(interp); break;
    case NK_SRC_PULL: view = queue_pull_view(interp, pulled); break;
    case NK_SRC_SOURCE: text = source_string(interp); view = text; break;
    case NK_SRC_VERSION: view = kVersionString; break;
    case NK_SRC_VAR: {
        std::string_view name = src->name_view();
        // (a slot cache is made for simple names only)
        if (src->runtime_cache || simple_upper_name(name)) {
            Value& slot = var_slot_cached(interp, name, src->runtime_cache);
            if (slot.has_value()) keep = slot;
        }
        if (!keep.has_value()) keep = var_get_by_name(interp, name);
        view = text_of(keep, it);
        break;
    }
    case NK_SRC_VALUE:
        if (src && src->child[0]) {
            keep = expr_evaluate(interp, src->child[0]);
            view = text_of(keep, it);
        }
        break;
    default: internal_fault(interp, "parse source");
    }
    // The rest of a converted string given back to its variable remembers
    // its case, so a loop taking words from it converts each byte once.
    const std::uint8_t fold = (flags & kParseLower) ? kCasedLower : (flags & kParseUpper) ? kCasedUpper : 0;
    if (fold && !val_is_cased(keep, fold)) {
        if (flags & kParseUpper) { text = upper_of(view); view = text; }
        if (flags & kParseLower) { text = lower_of(view); view = text; }
    }
    if (!tmpl) return;
    parse_template(interp, view, tmpl, (flags & kParseCaseless) != 0, keep.has_value() ? &keep : nullptr, fold);
    for (const ParseNode* t = tmpl->next; t; t = t->next) parse_template(interp, std::string_view(), t, false);
}

void exec_trace(Interpreter& interp, const ParseNode& n) {
    if (interp.program && interp.program->trace_forced) return;
    std::string setting;
    if (n.name) {
        setting.assign(n.name_view());
    } else if (n.child[0]) {
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        setting.assign(text_of(v, it));
    } else {
        trace_reset(interp);  // TRACE alone: N, interactive tracing off
        return;
    }
    set_trace(interp, setting);
}

// The current environment name: the nearest level's that has one.
std::string current_environment(Interpreter& interp) {
    for (CallFrame* p = interp.frame; p; p = p->caller)
        if (p->environment) return std::string(p->environment.view());
    return interp.program && interp.program->environment ? std::string(interp.program->environment.view())
                                                         : std::string("SYSTEM");
}

// A command clause, or ADDRESS name command [WITH ...].
[[gnu::noinline]] void exec_command(Interpreter& interp, const ParseNode& n) {
    Value v = expr_evaluate(interp, n.child[0]);
    IntText it;
    std::string cmd(text_of(v, it));
    if (n.kind == NK_ADDRESS) perform_command(interp, cmd, n.name_view(), &n, n.child[1]);
    else perform_command(interp, cmd, current_environment(interp), &n, nullptr);
}

void exec_address(Interpreter& interp, const ParseNode& n) {
    CallFrame& f = *interp.frame;
    auto current = [&]() -> std::string { return current_environment(interp); };
    auto previous = [&]() -> std::string {
        for (CallFrame* p = &f; p; p = p->caller)
            if (p->previous_environment) return std::string(p->previous_environment.view());
        return current();
    };
    switch (n.kind) {
    // (the environment is set before the previous one: a level with a
    // previous environment has an environment of its own)
    case NK_ADDRESS: {
        if (n.child[0]) { exec_command(interp, n); return; }
        if (n.child[1]) env_set_with(interp, n.name_view(), n.child[1]);
        StrPtr prev = str_make(interp, current());
        f.environment = str_make(interp, n.name_view());
        f.previous_environment = std::move(prev);
        break;
    }
    case NK_ADDRESS_VALUE: {
        if (n.extra.bits == 1 && opt_strict_ansi(interp.frame->options)) raise_error(interp, 90, 2, {"ADDRESS \"(\"...\")\""});
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        std::string_view name = text_of(v, it);
        if (n.child[1]) env_set_with(interp, name, n.child[1]);
        StrPtr prev = str_make(interp, current());
        f.environment = str_make(interp, name);
        f.previous_environment = std::move(prev);
        break;
    }
    case NK_ADDRESS_SWAP: {
        std::string cur = current(), prev = previous();
        f.environment = str_make(interp, prev);
        f.previous_environment = str_make(interp, cur);
        break;
    }
    default: break;
    }
}

void exec_procedure(Interpreter& interp, const ParseNode& n) {
    CallFrame& f = *interp.frame;
    if (f.owns_pool) raise_error(interp, 17, 1);
    for (const ParseNode* item = n.child[0]; item; item = item->child[0]) {
        if (!item->name) internal_fault(interp, "");
        var_expose(interp, item->name_view());
        if (item->kind == NK_NAME_INDIRECT) {
            Value v = var_get_by_name(interp, item->name_view());
            IntText it;
            std::string words(text_of(v, it));
            for_each_word(words, [&](std::string_view w) {
                if (w.size() > 63) raise_error(interp, 30, 0);
                var_expose(interp, upper_of(w));
            });
        }
    }
    f.variables = var_enter_procedure(interp, &f.spare_pool);
    f.owns_pool = true;
}

// ---- DO loops ----

bool value_negative(Interpreter& interp, const Value& v) {
    if (v.is_int()) return v.int_value() < 0;
    IntText it;
    DecimalNumber d;
    num_from_string_checked(interp, nullptr, 0, text_of(v, it), d);
    return d.negative && !d.is_zero();
}

std::int64_t count_value(Interpreter& interp, const ParseNode* expr, int sub) {
    Value v = expr_evaluate(interp, expr);
    IntText it;
    std::string_view t = text_of(v, it);
    int status = 0;
    std::int32_t n = num_string_to_int(interp, t, status);
    if (status) raise_error(interp, 26, sub, {t});
    if (n < 0) raise_error(interp, 33, 0);
    return n;
}

// The control variable's record cache, hung on the repetitor node.
struct ControlCache : NodeCache {
    bool simple = true;         // a simple symbol (compound ones go by name)
    NodeCache* record = nullptr;
    ~ControlCache() override { delete record; }
};

ControlCache& control_cache(const ParseNode* rep) {
    auto* c = static_cast<ControlCache*>(rep->runtime_cache);
    if (!c) {
        c = new ControlCache;
        c->simple = rep->name_view().find('.') == std::string_view::npos;
        rep->runtime_cache = c;
    }
    return *c;
}

Value control_value(Interpreter& interp, const ParseNode* rep) {
    ControlCache& c = control_cache(rep);
    if (c.simple) return var_slot_cached(interp, rep->name_view(), c.record);
    return var_exists_by_name(interp, rep->name_view());
}

void set_control(Interpreter& interp, const ParseNode* rep, Value v) {
    ControlCache& c = control_cache(rep);
    if (c.simple) {
        var_slot_cached(interp, rep->name_view(), c.record) = std::move(v);
        return;
    }
    var_set_by_name(interp, rep->name_view(), std::move(v));
}

// Whether a DO loop ends at its test (TO, then FOR, then WHILE).
bool loop_ends(Interpreter& interp, LoopRecord& rec, const ParseNode& doc) {
    const ParseNode* rep = doc.child[0];
    if (rep && rep->kind == NK_DO_REP) {
        if (rec.to.has_value()) {
            ControlCache& cc = control_cache(rep);
            const Value* slot = cc.simple ? &var_slot_cached(interp, rep->name_view(), cc.record) : nullptr;
            if (slot && slot->is_int() && rec.to.is_int() && numeric_fuzz(interp) == 0 &&
                val_int_fits_digits(slot->int_value(), numeric_digits(interp)) &&
                val_int_fits_digits(rec.to.int_value(), numeric_digits(interp))) {
                std::int64_t c = slot->int_value(), t = rec.to.int_value();
                if ((c > t ? 1 : c < t ? -1 : 0) == rec.by_sign) return true;
            } else if (expr_num_compare(interp, control_value(interp, rep), rec.to) == rec.by_sign) {
                return true;
            }
        }
        if (rec.for_count >= 0) {
            if (rec.for_count == 0) return true;
            --rec.for_count;
        }
    }
    const ParseNode* cond = doc.child[1];
    if (cond && cond->kind == NK_WHILE && !evaluate_logical(interp, cond->child[0], 3)) return true;
    return false;
}

// First arrival at a repetitive DO: evaluates the repetitor into a new loop
// record (the initial value first, then TO, BY and FOR as written).
void loop_start(Interpreter& interp, const ParseNode& doc) {
    LoopRecord rec;
    rec.loop = &doc;
    const ParseNode* rep = doc.child[0];
    if (rep && rep->kind == NK_DO_REP) {
        Value init;
        if (rep->name) init = expr_evaluate(interp, rep->child[0]);
        for (int i = 1; i <= 3; ++i) {
            const ParseNode* ph = rep->child[i];
            if (!ph) continue;
            switch (ph->kind) {
            case NK_TO: rec.to = expr_canonical_number(interp, expr_evaluate(interp, ph->child[0])); break;
            case NK_BY:
                rec.by = expr_canonical_number(interp, expr_evaluate(interp, ph->child[0]));
                rec.by_sign = value_negative(interp, rec.by) ? -1 : 1;
                break;
            case NK_FOR: rec.for_count = count_value(interp, ph->child[0], 3); break;
            case NK_DO_COUNT: rec.for_count = count_value(interp, ph->child[0], 2); break;
            default: break;
            }
        }
        if (rep->name) set_control(interp, rep, expr_canonical_number(interp, init));
        rec.simple_int = rep->name && control_cache(rep).simple && rec.to.is_int() &&
                         (!rec.by.has_value() || rec.by.is_int()) && rec.for_count < 0 && !doc.child[1] &&
                         doc.child[2];
        if (rec.simple_int) {
            const int d = numeric_digits(interp);
            rec.step = rec.by.has_value() ? rec.by.int_value() : 1;
            rec.limit_to = rec.to.int_value();
            rec.limit = val_int_digit_limit(d);
            if (val_int_below_limit(rec.step, rec.limit) && val_int_below_limit(rec.limit_to, rec.limit)) {
                NumericSettings checked = *interp.numeric;
                checked.fuzz = 0;
                rec.numeric = numeric_key(checked);
                // values c with |c| and |c + step| within the digits and c + step not past TO
                const auto big = static_cast<std::int64_t>(rec.limit) - 1;
                const std::int64_t lo = rec.step >= 0 ? -big : rec.limit_to - rec.step;
                const std::int64_t hi = rec.step >= 0 ? rec.limit_to - rec.step : big;
                if (lo <= hi) {
                    rec.cont_lo = lo;
                    rec.cont_span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
                }
            }
            rec.slot = &var_slot_cached(interp, rep->name_view(), control_cache(rep).record);
            rec.epoch = g_var_epoch;
        }
    }
    cs(interp).loops.push_back(std::move(rec));
}

[[gnu::noinline]] void trace_step(Interpreter& interp, std::int64_t r) {
    IntText it(r);
    trace_value(interp, it.view, 'V', -1);
}
void step_general(Interpreter& interp, LoopRecord& rec, const ParseNode* rep);

// The step at the end of each pass: UNTIL, then the control variable.
// Returns true when UNTIL ends the loop.
bool loop_step(Interpreter& interp, LoopRecord& rec, const ParseNode& doc) {
    const ParseNode* cond = doc.child[1];
    if (cond && cond->kind == NK_UNTIL && evaluate_logical(interp, cond->child[0], 4)) return true;
    const ParseNode* rep = doc.child[0];
    if (rep && rep->kind == NK_DO_REP && rep->name) {
        ControlCache& c = control_cache(rep);
        if (c.simple) {
            // a whole number stepped by a whole number, in place
            Value& slot = var_slot_cached(interp, rep->name_view(), c.record);
            std::int64_t step = rec.by.has_value() ? (rec.by.is_int() ? rec.by.int_value() : INT64_MAX) : 1;
            if (slot.is_int() && step != INT64_MAX) {
                int digits = numeric_digits(interp);
                std::int64_t r = slot.int_value() + step;
                if (val_int_fits_digits(slot.int_value(), digits) && val_int_fits_digits(step, digits) &&
                    val_int_fits_digits(r, digits)) {
                    slot = Value::of_int(r);
                    if (trace_intermediates_on(interp)) [[unlikely]] trace_step(interp, r);
                    return false;
                }
            }
        }
        step_general(interp, rec, rep);
    }
    return false;
}

}  // namespace

namespace {

// The control variable stepped through the decimal arithmetic.
[[gnu::noinline]] void step_general(Interpreter& interp, LoopRecord& rec, const ParseNode* rep) {
    {
        Value cur = control_value(interp, rep);
        if (!cur.has_value()) raise_error(interp, 41, 0);
        Value next;
        if (rec.by.has_value()) next = expr_arith(interp, NK_ADD, cur, rec.by, nullptr, nullptr);
        else next = expr_arith(interp, NK_ADD, cur, Value::of_int(1), nullptr, nullptr);
        if (trace_intermediates_on(interp)) [[unlikely]] {
            IntText it(0);
            trace_value(interp, val_text(next, it), 'V', -1);
        }
        set_control(interp, rep, std::move(next));
    }
}

const ParseNode* label_named(Interpreter& interp, std::string_view name, int missing_sub) {
    const ParseNode* label = find_label(interp, name);
    if (!label) raise_error(interp, 16, 1, {name});
    if (label->extra.bits) raise_error(interp, 16, missing_sub, {name});
    return label;
}

Value run_clauses(Interpreter& interp, const ParseNode* clause, RunBases& b);

}  // namespace

// ---- Frames ----

namespace {
// A frame of a returned level set up as a child of `caller` (remove_frame
// left its names empty and its pool unset).
inline void init_child_frame(CallFrame& f, CallFrame& caller) {
    f.set_arguments(nullptr);
    f.owns_pool = false;
    f.condition_info = nullptr;
    f.traps = nullptr;
    f.tree_depth = 0;
    f.call_site = nullptr;
    f.numeric = caller.numeric;
    f.clock_seconds = caller.clock_seconds;
    f.clock_microseconds = caller.clock_microseconds;
    f.caller = &caller;
    f.variables = caller.variables;
    f.trace_setting = caller.trace_setting;
    f.interactive_trace = caller.interactive_trace;
    f.options = caller.options;
    f.level = caller.level + 1;
}
}  // namespace

std::unique_ptr<CallFrame> new_frame(Interpreter& interp, CallFrame* caller) {
    std::unique_ptr<CallFrame> f;
    ClauseState* s = interp.clauses.get();
    if (s && s->spare_count) {
        f.reset(s->spare_frames[--s->spare_count]);
        POOL_UNPOISON(f.get(), sizeof(CallFrame));
        if (f->spare_pool) {  // the frame goes elsewhere: its pool to the others
            var_release_pool(interp, f->spare_pool);
            f->spare_pool = nullptr;
        }
        if (caller) {
            init_child_frame(*f, *caller);
            interp.trace_letter = f->trace_setting;
            return f;
        }
        // remove_frame left the names empty; reset the rest in place
        f->set_arguments(nullptr);
        f->owns_pool = false;
        f->condition_info = nullptr;
        f->traps = nullptr;
        f->tree_depth = 0;
        f->call_site = nullptr;
        f->clock_seconds = 0;
        f->clock_microseconds = 0;
        f->caller = nullptr;
        f->variables = nullptr;
        f->numeric = NumericSettings();
        f->trace_setting = 'N';
        f->interactive_trace = false;
        f->options = 0;
        f->level = 1;
    } else {
        f = std::make_unique<CallFrame>();
    }
    if (caller) {
        init_child_frame(*f, *caller);
    } else {
        f->variables = var_new_pool(interp);
        f->owns_pool = true;
        f->options = interp.default_options;
        if (interp.program) {
            f->trace_setting = interp.program->trace_letter;
            f->interactive_trace = interp.program->interactive;
            if (interp.program->environment) {
                f->environment = str_dup(interp, *interp.program->environment);
                f->previous_environment = str_dup(interp, *interp.program->environment);
            }
        }
    }
    interp.trace_letter = f->trace_setting;
    return f;
}

void remove_frame(Interpreter& interp, CallFrame& frame) {
    if (frame.owns_pool) var_release_pool(interp, frame.variables);
    frame.variables = nullptr;
    frame.owns_pool = false;
    if (frame.environment) frame.environment.reset();
    if (frame.previous_environment) frame.previous_environment.reset();
    if (frame.traps || frame.condition_info) cond_release_frame(interp, frame);
}

void clause_make_frame_current(Interpreter& interp, CallFrame* frame) {
    interp.frame = frame;
    interp.numeric = frame ? &frame->numeric : &interp.default_numeric;
    var_set_current_pool(interp, frame ? frame->variables : nullptr);
    if (frame) interp.trace_letter = frame->trace_setting;
}

VariablePool* clause_frame_pool_at_level(Interpreter& interp, int level) {
    for (CallFrame* f = interp.frame; f; f = f->caller)
        if (f->level == level) return f->variables;
    return nullptr;
}

namespace {
void set_mn_hook(Interpreter& interp, std::string_view value) {
    set_special(interp, kSpecialMN, val_make(interp, value));
}

// The lowest address the current thread's stack may safely reach.
std::uintptr_t stack_floor() {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t low = 0;
    std::size_t size = 0;
    if (!interp_native_stack(here, low, size)) {
        struct rlimit rl;
        size = 8u << 20;
        if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) size = rl.rlim_cur;
        return here - size / 2;
    }
    std::size_t margin = size / 16 > (std::size_t(1) << 20) ? size / 16 : (std::size_t(1) << 20);
    if (margin > (std::size_t(64) << 20)) margin = std::size_t(64) << 20;
    if (margin > size / 2) margin = size / 2;
    return low + margin;
}
}  // namespace

void clause_init(Interpreter& interp) {
    var_init(interp);
    expr_init(interp);
    if (!interp.clauses) {
        interp.clauses.reset(new ClauseState);
        interp.clauses->quicken = std::getenv("TOLMAR_NO_QUICKEN") == nullptr;
        error_hooks().set_mn = &set_mn_hook;
    }
    interp.clauses->stack_limit = stack_floor();
}

bool quicken_enabled(Interpreter& interp) { return !interp.clauses || interp.clauses->quicken; }

void quicken_set_enabled(Interpreter& interp, bool on) {
    if (!interp.clauses) clause_init(interp);
    interp.clauses->quicken = on;
}

int clause_loop_depth(Interpreter& interp) { return interp.clauses ? static_cast<int>(cs(interp).loops.size()) : 0; }

namespace {
[[gnu::always_inline]] inline void check_stack(Interpreter& interp, const ClauseState& s) {
#if defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer may keep locals apart from the stack)
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#else
    char probe;  // its address tells how deep the stack is, and needs no frame pointer
    const auto here = reinterpret_cast<std::uintptr_t>(&probe);
#endif
    if (here < s.stack_limit) [[unlikely]] raise_error(interp, 11, 0);
}
}  // namespace

void clause_check_stack(Interpreter& interp) { check_stack(interp, *interp.clauses); }

// ---- Routine arguments ----

void RoutineArguments::release() {
    if (flags_ & kText) {
        text_->list.clear();
        std::vector<ArgumentText*>& spares = *text_->spares;
        if (spares.size() < 64) {
            spares.push_back(text_);
            POOL_POISON(text_, sizeof(ArgumentText));
        } else {
            delete text_;
        }
    }
    if (!(flags_ & kMore)) [[likely]] {
        for (int i = 0; i < count_; ++i) inline_[i].~Value();
    } else {
        delete more_;
    }
}

void RoutineArguments::push_more(Value v) {
    if (!(flags_ & kMore)) {
        auto* all = new std::vector<Value>;
        all->reserve(2 * kInline);
        for (int i = 0; i < count_; ++i) {
            all->push_back(std::move(inline_[i]));
            inline_[i].~Value();
        }
        more_ = all;
        flags_ |= kMore;
    }
    more_->push_back(std::move(v));
    ++count_;
}

const ArgumentList& RoutineArguments::text(Interpreter& interp) {
    if (flags_ & kText) return text_->list;
    std::vector<ArgumentText*>& spares = cs(interp).spare_texts;
    if (!spares.empty()) {
        text_ = spares.back();
        spares.pop_back();
        POOL_UNPOISON(text_, sizeof(ArgumentText));
    } else {
        text_ = new ArgumentText{{}, &spares};
    }
    flags_ |= kText;
    ArgumentList& l = text_->list;
    for (int i = 0; i < count_; ++i) {
        const Value& v = values()[i];
        if (ValueCell* c = v.cell()) {
            if (c->skip) [[unlikely]] l.push_owned(val_to_str(interp, v));
            else l.push_borrowed(val_cell_string(*c));
        } else if (!v.has_value()) {
            l.push_omitted();
        } else if (const CountedString* small = val_small_int_text(interp, v.int_value())) {
            l.push_borrowed(small);
        } else {
            l.push_owned(val_to_str(interp, v));
        }
    }
    return l;
}

const ArgumentList* clause_frame_arguments(Interpreter& interp, CallFrame& frame) {
    if (RoutineArguments* a = frame.routine_arguments()) return &a->text(interp);
    return frame.arguments();
}

// ---- Labels ----

const ParseNode* find_label(Interpreter& interp, std::string_view name) {
    ProgramInfo* p = interp.program;
    if (!p || !p->tree) return nullptr;
    ParseResult& tree = *p->tree;
    auto* index = static_cast<LabelIndex*>(tree.label_index);
    if (!index) {
        index = new LabelIndex;
        for (const ParseNode* l : tree.labels) index->first.emplace(std::string(l->name_view()), l);
        tree.label_index = index;
    }
    auto it = index->first.find(std::string(name));
    return it == index->first.end() ? nullptr : it->second;
}

// ---- Routines ----

namespace {

void unwind_levels(Interpreter& interp, ClauseState& s, std::size_t base);
const ParseNode* resume_level(Interpreter& interp, ClauseState& s, const SignalJump& j, RunBases& b);

// The clause list at the current frame (interpret_tree). `fresh`: the
// frame runs no tree yet (a routine's new level), and its caller sets
// its tree depth back to 0 when the tree ends. The levels the clause loop
// enters itself are left here when a jump passes through.
template <bool fresh = false>
[[gnu::always_inline]] inline Value run_tree(Interpreter& interp, const ParseNode* first) {
    ClauseState& s = cs(interp);
    CallFrame* frame = interp.frame;
    const std::size_t cont_base = s.cont.size(), loop_base = s.loops.empty() ? 0 : s.loops.size();
    RunBases b{cont_base, loop_base, s.levels.size(), cont_base, loop_base};
    const bool outermost = fresh || frame->tree_depth == 0;
    struct Depth {
        CallFrame* f;
        ~Depth() {
            if (!fresh) --f->tree_depth;
        }
    } depth{frame};
    if (fresh) frame->tree_depth = 1;
    else ++frame->tree_depth;
    const ParseNode* clause = first;
    for (;;) {
        try {
            return run_clauses(interp, clause, b);
        } catch (const SignalJump& j) {
            // A SIGNAL to a level entered here, or to this one: every
            // construct of that routine ends.
            const ParseNode* target = s.levels.size() > b.levels ? resume_level(interp, s, j, b) : nullptr;
            if (!target) {
                if (!outermost || j.frame != frame || !j.target) throw;
                target = j.target;
                b.cont = cont_base;
                b.loop = loop_base;
            }
            stack_after_unwind();
            trim_to(s, b.cont, b.loop);
            clause = target->next;
            if (trace_clauses_on(interp)) [[unlikely]] trace_clause(interp, target, 0);
        } catch (...) {
            if (s.levels.size() > b.levels) unwind_levels(interp, s, b.levels);
            trim_to(s, cont_base, loop_base);
            throw;
        }
    }
}

// What the first clauses of a routine settle once, hung on its label: a
// PROCEDURE without EXPOSE, and a PARSE ARG (without LOWER or CASELESS)
// right after it. A call runs those two at once when nothing would see
// the clauses one by one (no tracing, no pending signal or condition).
struct RoutineEntry : NodeCache {
    const ParseNode* procedure = nullptr;  // null: the routine starts otherwise
    const ParseNode* parse = nullptr;      // the PARSE ARG after it, or null
    const ParseNode* start = nullptr;      // the clause after those
    // The PARSE ARG's templates when each is one simple variable and
    // nothing else: the variables, in argument order (count -1: otherwise).
    static constexpr int kVars = 4;
    const ParseNode* vars[kVars] = {};
    int var_count = -1;
    bool upper = false;  // PARSE UPPER ARG
};

// The variable of a template that is one simple symbol and nothing else.
const ParseNode* lone_variable(const ParseNode* t) {
    const ParseNode* one = t->kind == NK_TEMPLATE && !t->child[1] && !t->child[2] ? t->child[0] : t;
    if (!one || one->kind != NK_TARGET || one->child[0]) return nullptr;
    const ParseNode* var = one->child[1];
    return var && var->kind == NK_SYMBOL ? var : nullptr;
}

[[gnu::noinline]] const RoutineEntry& settle_routine_entry(const ParseNode* label) {
    auto* e = new RoutineEntry;
    const ParseNode* c = label->next;
    if (c && c->kind == NK_PROCEDURE && !c->child[0]) {
        e->procedure = c;
        c = c->next;
        if (c && c->kind == NK_PARSE && c->child[0] && c->child[0]->kind == NK_SRC_ARG &&
            !(c->extra.bits & (kParseLower | kParseCaseless))) {
            e->parse = c;
            e->upper = (c->extra.bits & kParseUpper) != 0;
            c = c->next;
            int k = 0;
            const ParseNode* t = e->parse->child[1];
            for (; t && k < RoutineEntry::kVars; t = t->next, ++k) {
                e->vars[k] = lone_variable(t);
                if (!e->vars[k]) break;
            }
            if (!t) e->var_count = k;
        }
    }
    e->start = c;
    label->runtime_cache = e;
    return *e;
}

[[gnu::always_inline]] inline const RoutineEntry& routine_entry(const ParseNode* label) {
    if (auto* e = static_cast<const RoutineEntry*>(label->runtime_cache)) [[likely]] return *e;
    return settle_routine_entry(label);
}

// PARSE ARG of lone variables: each gets its argument's value (the empty
// string when omitted). False, having assigned nothing, when that does not
// apply (other templates, or UPPER with an argument that is not a number).
[[gnu::noinline]] bool assign_arguments_general(Interpreter& interp, const RoutineEntry& e, const Value* values,
                                                int count) {
    const int n = e.var_count;
    if (n < 0) return false;
    if (e.parse->extra.bits & kParseUpper) {
        for (int i = 0; i < n && i < count; ++i)
            if (values[i].cell()) return false;
    }
    for (int i = 0; i < n; ++i) {
        const ParseNode& var = *e.vars[i];
        Value v = i < count && values[i].has_value() ? values[i] : val_make(interp, std::string_view());
        if (Value* slot = var_cached_slot(var)) [[likely]] *slot = std::move(v);
        else var_set(interp, var, std::move(v));
    }
    return true;
}

// The same; one variable given its argument, the usual case, inline.
[[gnu::always_inline]] inline bool assign_arguments(Interpreter& interp, const RoutineEntry& e, const Value* values,
                                                   int count) {
    if (e.var_count == 1 && count >= 1 && !e.upper) [[likely]] {
        Value* slot = var_cached_slot(*e.vars[0]);
        if (slot && values[0].has_value()) [[likely]] {
            *slot = values[0];
            return true;
        }
    }
    return assign_arguments_general(interp, e, values, count);
}

// A new level for a call of `label` from the current one (made current,
// sharing the caller's pool until PROCEDURE) with the routine's arguments.
// Raises error 11 when the calls are too deep.
[[gnu::always_inline]] inline CallFrame* push_level(Interpreter& interp, ClauseState& s, const ParseNode* call,
                                                    RoutineArguments* args) {
    check_stack(interp, s);
    CallFrame* caller = interp.frame;
    if (!caller) internal_fault(interp, "call");
    // (the caller's level less one is the number of internal calls running)
    if (caller->level > kMaxCallDepth) raise_error(interp, 11, 0);
    CallFrame* f;
    if (s.spare_count) [[likely]] {
        // a frame this function gave back: its level state is reset already
        // (no arguments, pool of its own, traps or trees running)
        f = s.spare_frames[--s.spare_count];
        POOL_UNPOISON(f, sizeof(CallFrame));
        f->numeric = caller->numeric;
        f->clock_seconds = caller->clock_seconds;
        f->clock_microseconds = caller->clock_microseconds;
        f->caller = caller;
        f->variables = caller->variables;
        f->trace_setting = caller->trace_setting;
        f->interactive_trace = caller->interactive_trace;
        f->options = caller->options;
        f->level = caller->level + 1;
    } else {
        f = new CallFrame;
        init_child_frame(*f, *caller);
    }
    f->set_routine_arguments(args);
    f->call_site = call;
    interp.frame = f;
    interp.numeric = &f->numeric;
    interp.trace_letter = f->trace_setting;
    return f;
}

// Leaves the level `f` called from `caller`: the caller's level is current
// again and the frame goes back for reuse.
[[gnu::always_inline]] inline void pop_level(Interpreter& interp, ClauseState& s, CallFrame& caller, CallFrame* f,
                                             const ParseNode* call) {
    f->tree_depth = 0;
    interp.current_node = call;
    // the caller's pool is current again; the level's own, emptied,
    // stays with the frame for the next call at this depth
    var_leave_level(interp, f->owns_pool ? f->variables : nullptr, caller.variables, &f->spare_pool);
    f->variables = nullptr;
    f->owns_pool = false;
    if (f->environment) [[unlikely]] {
        f->environment.reset();
        f->previous_environment.reset();
    }
    if (f->traps || f->condition_info) [[unlikely]] cond_release_frame(interp, *f);
    interp.frame = &caller;
    interp.numeric = &caller.numeric;
    interp.trace_letter = caller.trace_setting;
    if (s.spare_count < ClauseState::kSpareFrames) [[likely]] {
        // (under AddressSanitizer poisoned until it is taken again, and held
        // back while a few more levels return)
        POOL_POISON(f, sizeof(CallFrame));
#if TOLMAR_POOL_POISONING
        f = s.held_frames.hold(f);
        if (!f) return;
#endif
        s.spare_frames[s.spare_count++] = f;
    } else {
        if (f->spare_pool) var_release_pool(interp, f->spare_pool);
        delete f;
    }
}

// The first clause a new level `f` runs for a call of `label` (null: none).
// When nothing would see the routine's first clauses one by one, its
// PROCEDURE and PARSE ARG are done here.
[[gnu::always_inline]] inline const ParseNode* routine_start(Interpreter& interp, CallFrame* f, const ParseNode* label,
                                                             RoutineArguments* args) {
    if (label && !trace_clauses_on(interp) && !f->interactive_trace && !g_noted_signal &&
        !interp.pending_condition) [[likely]] {
        const RoutineEntry& e = routine_entry(label);
        if (e.procedure) {
            // (neither raises a condition: the clauses need not be current)
            f->variables = var_enter_procedure(interp, &f->spare_pool);
            f->owns_pool = true;
            if (e.parse) {
                const Value* values = args ? args->values() : nullptr;
                const int count = args ? args->count() : 0;
                if (!assign_arguments(interp, e, values, count)) {
                    interp.current_node = e.parse;
                    template_argument_values(interp, values, count, e.parse->child[1],
                                          static_cast<unsigned>(e.parse->extra.bits));
                }
            }
        }
        return e.start;
    }
    if (label && trace_clauses_on(interp)) trace_clause(interp, label, 0);
    return label ? label->next : nullptr;
}

[[gnu::always_inline]] inline Value enter_routine(Interpreter& interp, const ParseNode* label, const ParseNode* call,
                                                  RoutineArguments* args) {
    CallFrame* f = push_level(interp, cs(interp), call, args);
    struct Restore {  // (the frame knows its caller and its call)
        Interpreter& interp;
        CallFrame* f;
        [[gnu::always_inline]] ~Restore() { pop_level(interp, cs(interp), *f->caller, f, f->call_site); }
    } restore{interp, f};
    return run_tree<true>(interp, routine_start(interp, f, label, args));
}

}  // namespace

Value run_routine(Interpreter& interp, const ParseNode* label, const ParseNode* call, RoutineArguments* args) {
    return enter_routine(interp, label, call, args);
}

namespace {
// A sum or difference of two whole numbers held by variables or literals
// (k - 1), within the digits: what the 64-bit evaluation gives, without it.
[[gnu::always_inline]] inline bool leaf_sum(Interpreter& interp, const ParseNode& e, std::int64_t* out) {
    if ((e.kind != NK_SUB && e.kind != NK_ADD) || trace_intermediates_on(interp)) return false;
    const Value* a = expr_leaf_value(*e.child[0]);
    const Value* b = a && a->is_int() ? expr_leaf_value(*e.child[1]) : nullptr;
    if (!b || !b->is_int()) return false;
    const std::uint64_t limit = val_int_digit_limit(numeric_digits(interp));
    const std::int64_t x = a->int_value(), y = b->int_value();
    const std::int64_t r = e.kind == NK_ADD ? x + y : x - y;
    if (!val_int_below_limit(x, limit) || !val_int_below_limit(y, limit) || !val_int_below_limit(r, limit)) return false;
    *out = r;
    return true;
}

}  // namespace

namespace {
// The arguments of a call node as values.
[[gnu::always_inline]] inline void push_arguments(Interpreter& interp, const ParseNode& n, RoutineArguments& args) {
    for (const ParseNode* p = n.child[0]; p; p = p->child[1]) {
        // whole-number arithmetic (f(k - 1)) straight to its number
        std::int64_t iv;
        const ParseNode* e = p->child[0];
        if (p->kind == NK_EXPR_LIST && e &&
            (leaf_sum(interp, *e, &iv) || (expr_is_arith(e->kind) && expr_int_value(interp, *e, &iv)))) {
            args.push(Value::of_int(iv));
            continue;
        }
        args.push(expr_argument_value(interp, *p));
    }
}

[[gnu::always_inline]] inline Value call_label(Interpreter& interp, const ParseNode& n, const ParseNode* label,
                                               bool as_function) {
    if (opt_strict_ansi(interp.frame->options) && !n.name_view().empty() && n.name_view().back() == '.')
        raise_error(interp, 51, 1, {n.name_view()});
    const ParseNode* cur = interp.current_node;
    var_set_sigl(interp, cur ? cur->line : 0);
    RoutineArguments args;
    push_arguments(interp, n, args);
    Value r = enter_routine(interp, label, cur, &args);
    if (as_function && !r.has_value()) [[unlikely]] raise_error(interp, 44, 1, {n.name_view()});
    return r;
}

// RETURN f(...) (`n` the function) or CALL f (`n` the clause) of an
// internal routine, entered by the clause loop itself: SIGL, the arguments
// and the new level as call_label makes them. The loop goes on at the routine's first clause
// (returned; null: none) with the level's bases in `b`.
[[gnu::noinline]] const ParseNode* enter_level(Interpreter& interp, ClauseState& s, const ParseNode& n, RunBases& b) {
    if (opt_strict_ansi(interp.frame->options) && !n.name_view().empty() && n.name_view().back() == '.')
        raise_error(interp, 51, 1, {n.name_view()});
    const ParseNode* cur = interp.current_node;
    var_set_sigl(interp, cur ? cur->line : 0);
    LevelEntry& e = s.levels.push();
    e.node = &n;
    push_arguments(interp, n, e.args);
    CallFrame* f = push_level(interp, s, cur, &e.args);
    e.frame = f;
    const ParseNode* start = routine_start(interp, f, n.extra.node, &e.args);
    f->tree_depth = 1;
    e.own_cont = static_cast<std::uint32_t>(b.cont = s.cont.size());
    e.own_loop = static_cast<std::uint32_t>(b.loop = s.loops.size());
    return start;
}

// Leaves the innermost entered level (its frame, then its arguments).
[[gnu::always_inline]] inline void leave_entered(Interpreter& interp, ClauseState& s) {
    LevelEntry& e = s.levels.back();
    if (CallFrame* f = e.frame) pop_level(interp, s, *f->caller, f, f->call_site);
    s.levels.pop();
}

// The innermost level entered by this clause loop returned `r` (unset:
// none), and its caller's level is current again. True when the caller
// returns `r` in turn (RETURN f(...)); false when it goes on at `clause`
// (after CALL, with RESULT set, or after v = f(...), with v set).
[[gnu::noinline]] bool level_return(Interpreter& interp, ClauseState& s, RunBases& b, Value& r,
                                    const ParseNode*& clause) {
    LevelEntry& e = s.levels.back();
    const ParseNode* node = e.node;
    const ParseNode* call = e.frame->call_site;
    const bool function = e.function();
    leave_entered(interp, s);
    if (s.levels.size() > b.levels) {
        const LevelEntry& c = s.levels.back();
        b.cont = c.own_cont;
        b.loop = c.own_loop;
    } else {
        b.cont = b.first_cont;
        b.loop = b.first_loop;
    }
    if (function) {
        if (!r.has_value()) [[unlikely]] raise_error(interp, 44, 1, {node->name_view()});
        if (call->kind == NK_ASSIGN) {  // as assign_general does with the value, then the clause's pause
            const ParseNode& target = *call->child[0];
            if (trace_intermediates_on(interp)) [[unlikely]] trace_target(interp, target);
            Value* slot = target.kind == NK_SYMBOL ? var_cached_slot(target) : nullptr;
            if (slot) *slot = std::move(r);
            else var_set(interp, target, std::move(r));
            r = Value();
            clause = interp.frame->interactive_trace && interactive_pause(interp) ? call : call->next;
            return false;
        }
        trim_to(s, b.cont, b.loop);
        return true;
    }
    set_special(interp, kSpecialResult, std::move(r));
    r = Value();
    clause = node->next;
    return false;
}

void unwind_levels(Interpreter& interp, ClauseState& s, std::size_t base) {
    while (s.levels.size() > base) leave_entered(interp, s);
}

const ParseNode* resume_level(Interpreter& interp, ClauseState& s, const SignalJump& j, RunBases& b) {
    std::size_t k = s.levels.size();
    while (k > b.levels && !(s.levels.at(k - 1).frame == j.frame && j.target)) --k;
    if (k == b.levels) {  // not one of them: all are left
        unwind_levels(interp, s, b.levels);
        return nullptr;
    }
    unwind_levels(interp, s, k);
    const LevelEntry& e = s.levels.back();
    b.cont = e.own_cont;
    b.loop = e.own_loop;
    return j.target;
}

}  // namespace

Value clause_call_routine(Interpreter& interp, const ParseNode& n, bool as_function) {
    return call_label(interp, n, n.extra.node, as_function);
}

Value clause_call_routine_to(Interpreter& interp, const ParseNode& n, const ParseNode* label, bool as_function) {
    return call_label(interp, n, label, as_function);
}

void jump_to_exit(Interpreter& interp, const Value& result) {
    ProgramInfo* p = interp.program;
    if (!p || !p->has_exit_jump) raise_error(interp, 49, 1, {"clauses", 0, "script EXIT not registered"});
    p->result = result.has_value() ? val_to_str(interp, result) : StrPtr();
    interp.exiting = true;
    stack_before_unwind();
    throw ExitJump{p};
}

Value interpret_string(Interpreter& interp, std::string_view text) {
    clause_check_stack(interp);
    ClauseState& s = cs(interp);
    if (s.interpret_depth >= kMaxInterpretDepth) raise_error(interp, 11, 0);
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(s.interpret_depth);
    const ParseNode* cur = interp.current_node;
    int line = cur ? cur->line : 0;
    int column = cur ? cur->column : 0;
    Handle<ParseResult> tree = parse_string(interp, text, line > 0 ? line - 1 : 0, interp.frame->options);
    if (!tree || tree->status != 0)
        raise_error(interp, 64, 1, {(line > 0 ? line - 1 : 0) + (tree ? tree->token_line : 0)});
    for (NodeBlock* b = tree->first_block; b; b = b->next)
        for (std::uint32_t i = 0; i < b->used; ++i) {
            ParseNode& n = b->nodes[i];
            if (n.line >= 0) { n.line = line; n.column = column; }
            if (n.kind == NK_NO_OTHERWISE) n.extra.bits = static_cast<std::uintptr_t>(line);
        }
    quicken_tree(interp, *tree);
    struct RestoreClause {
        Interpreter& interp;
        const ParseNode* cur;
        ~RestoreClause() { interp.current_node = cur; }
    } restore{interp, cur};
    return interpret_tree(interp, tree->root);
}

// ---- The clause loop ----

Value interpret_tree(Interpreter& interp, const ParseNode* first) { return run_tree(interp, first); }

namespace {

// The operators evaluate gives to expr_arith.
inline bool dyadic_arith(int kind) {
    switch (kind) {
    case NK_ADD: case NK_SUB: case NK_MUL: case NK_DIV: case NK_INTDIV: case NK_REMAINDER: case NK_POWER:
        return true;
    default:
        return false;
    }
}

// ---- Clauses by kind (each quickened kind falls back to the general path) ----

// An assignment evaluated the general way.
[[gnu::noinline]] void assign_general(Interpreter& interp, const ParseNode& n) {
    const ParseNode& target = *n.child[0];
    Value v = n.child[1] ? expr_evaluate(interp, n.child[1]) : val_make(interp, "");
    if (trace_intermediates_on(interp)) [[unlikely]] trace_target(interp, target);
    if (target.kind == NK_SYMBOL) {
        if (Value* slot = var_cached_slot(target)) {
            *slot = std::move(v);
            return;
        }
    }
    var_set(interp, target, std::move(v));
}

// NK_ASSIGN_ARITH that is not all whole numbers: small decimals computed
// in place too, else the general path.
[[gnu::noinline]] void assign_arith_general(Interpreter& interp, const ParseNode& n) {
    if (Value* slot = var_cached_slot(*n.child[0]); !slot || !expr_number_into(interp, *n.child[1], *slot))
        assign_general(interp, n);
}

// NK_ASSIGN_ARITH: whole numbers computed in place; a counter stepped by a
// literal at once when both it and the sum are whole numbers of at most
// the current digits (as the general path would find them).
[[gnu::always_inline]] inline void assign_arith(Interpreter& interp, const ParseNode& n) {
    Value* slot = var_cached_slot(*n.child[0]);
    if (n.extra.bits & kStepFlag) {
        if (slot && slot->is_int() && !trace_intermediates_on(interp)) [[likely]] {
            const std::int64_t step = static_cast<std::int64_t>(n.extra.bits) >> 1;
            const std::int64_t x = slot->int_value(), r = x + step;
            const std::uint64_t limit = val_int_digit_limit(numeric_digits(interp));
            if (val_int_below_limit(x, limit) && val_int_below_limit(step, limit) && val_int_below_limit(r, limit)) {
                *slot = Value::of_int(r);
                return;
            }
        }
    }
    // whole numbers first: the 64-bit tree is the lighter one
    if (std::int64_t r; slot && expr_int_value(interp, *n.child[1], &r)) [[likely]] {
        *slot = Value::of_int(r);
        return;
    }
    assign_arith_general(interp, n);
}


// NK_ASSIGN_LEAF: the value copied from where it is (TRACE I shows the operand).
[[gnu::always_inline]] inline void assign_leaf(Interpreter& interp, const ParseNode& n) {
    const ParseNode& e = *n.child[1];
    if (!trace_intermediates_on(interp)) {
        const Value* lv = e.kind == NK_COMPOUND ? var_dense_peek(e) : expr_leaf_value(e);
        if (Value* slot = var_cached_slot(*n.child[0]); slot && lv) {
            *slot = *lv;
            return;
        }
    }
    assign_general(interp, n);
}

// An assignment to a compound variable: NK_ASSIGN_COMPOUND, and
// NK_ASSIGN_UPDATE, whose variable's own slot is read and written once.
[[gnu::noinline]] void assign_compound_general(Interpreter& interp, const ParseNode& n) {
    const ParseNode& target = *n.child[0];
    const ParseNode* e = n.child[1];
    if (n.kind == NK_ASSIGN_UPDATE) {
        if (Value* slot = var_compound_own_slot(interp, target)) {
            if (std::int64_t r; expr_int_update(interp, *e, *slot, &r)) {
                *slot = Value::of_int(r);
                return;
            }
            if (expr_number_update(interp, *e, *slot)) return;
        }
    }
    const Value* lv = trace_intermediates_on(interp) ? nullptr : expr_leaf_value(*e);
    Value v = lv ? *lv : expr_evaluate(interp, e);
    if (!lv) [[unlikely]] trace_target(interp, target);
    if (!var_dense_store(target, v)) var_set(interp, target, std::move(v));
}

// NK_ASSIGN_COMPOUND of a variable or a literal into a numeric tail's slot
// (flag.j = 0): stored in place.
[[gnu::always_inline]] inline void assign_compound(Interpreter& interp, const ParseNode& n) {
    if (!trace_intermediates_on(interp)) {
        if (const Value* lv = expr_leaf_value(*n.child[1])) {
            Value v = *lv;
            if (var_dense_store(*n.child[0], v)) return;
        }
    }
    assign_compound_general(interp, n);
}

// NK_IF_LITERAL read at once: 1 true, 0 false, -1 when the variable holds
// no whole number below expr_compare_limit, the literal is not below it
// either, or TRACE I is on.
[[gnu::always_inline]] inline int literal_compare(const Interpreter& interp, const ParseNode& n) {
    const Value* a = var_cached_slot(*n.child[0]->child[0]);
    if (!a || !a->is_int() || trace_intermediates_on(interp)) return -1;
    const std::int64_t x = a->int_value(), y = static_cast<std::int64_t>(n.extra.bits) >> 3;
    const std::uint64_t limit = expr_compare_limit(interp);
    if (!expr_within(x, limit) || !expr_within(y, limit)) return -1;
    return static_cast<int>(((n.extra.bits & 7) >> ((x > y) - (x < y) + 1)) & 1);
}

// NK_SELECT_SWITCH read at once: sets *when to the first WHEN of the table
// whose literal the variable's value equals (null: none of them), and
// returns true; false when the quick reading does not apply (tracing, the
// variable unset or not yet cached, a value with white space at an end
// while a normal comparison would strip it). The WHENs passed over would
// only have compared a variable with a literal: skipping them changes
// nothing but the speed.
[[gnu::noinline]] bool select_switch(const Interpreter& interp, const ParseNode& n, const ParseNode** when) {
    if (trace_clauses_on(interp) || interp.frame->interactive_trace) return false;
    const auto& q = *static_cast<const QuickSelect*>(n.runtime_cache);
    const Value* v = var_cached_slot(*q.var);
    if (!v || !v->has_value()) return false;
    IntText it;
    const std::string_view t = val_text(*v, it);
    if (q.numbers) {
        if (v->is_int()) {
            // whole numbers that compare exactly: equal values; a strict
            // comparison with the number's text
            const std::uint64_t limit = expr_compare_limit(interp);
            const std::int64_t x = v->int_value();
            if (!expr_within(x, limit) || !expr_within(q.largest, limit)) return false;
            for (const QuickSelect::Entry& e : q.entries) {
                if (e.number ? e.y == x : e.strict && e.text == t) {
                    *when = e.when;
                    return true;
                }
            }
            *when = nullptr;
            return true;
        }
        // a text that may be a number would compare with them as one
        std::size_t i = 0;
        while (i < t.size() && (static_cast<unsigned char>(t[i]) <= ' ' || static_cast<unsigned char>(t[i]) >= 0x80)) ++i;
        if (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || t[i] == '+' || t[i] == '-')) return false;
    }
    auto solid = [](char c) { return c > ' ' && c < 0x7F; };
    if (q.normal && !t.empty() && !(solid(t.front()) && solid(t.back()))) return false;
    if (t.size() <= 8) {  // (a short text found by its bytes as one word)
        const std::uint64_t key = quicken_select_key(t);
        const std::size_t mask = q.slots.size() - 1;
        for (std::size_t i = quicken_select_hash(key, t.size()) & mask; q.slots[i].when; i = (i + 1) & mask) {
            if (q.slots[i].key == key && q.slots[i].len == t.size()) {
                *when = q.slots[i].when;
                return true;
            }
        }
    } else {
        for (const QuickSelect::Entry& e : q.longer) {
            if (e.text.size() == t.size() && std::memcmp(e.text.data(), t.data(), t.size()) == 0) {
                *when = e.when;
                return true;
            }
        }
    }
    *when = nullptr;
    return true;
}

// The truth of an IF's condition.
[[gnu::always_inline]] inline bool if_condition(Interpreter& interp, const ParseNode& n) {
    int flag = -1;
    if (n.kind == NK_IF_LITERAL) flag = literal_compare(interp, n);
    else if (n.kind == NK_IF_FLAG) flag = expr_flag_value(interp, *n.child[0]);
    if (flag >= 0) return flag;
    return evaluate_logical(interp, n.child[0], 1);
}

// RETURN's value (unset: none).
[[gnu::always_inline]] inline Value return_value(Interpreter& interp, const ParseNode* e) {
    if (!e) return Value();
    if (!trace_intermediates_on(interp)) {
        if (const Value* leaf = expr_leaf_value(*e)) return *leaf;
        if (dyadic_arith(e->kind)) return expr_arith(interp, *e);
    }
    return expr_evaluate(interp, e);
}

// The next pass of a counted loop taken in place (a simple control
// variable, whole numbers within the digits, settings and pool unchanged):
// 1 into the body, 0 past the end, -1 when loop_step must take it.
[[gnu::always_inline]] inline int quick_pass(Interpreter& interp, LoopRecord& rec) {
    if (rec.numeric != numeric_key(*interp.numeric) || rec.epoch != g_var_epoch || trace_intermediates_on(interp))
        return -1;
    Value& slot = *rec.slot;
    if (!slot.is_int()) return -1;
    const std::int64_t x = slot.int_value();
    if (static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(rec.cont_lo) <= rec.cont_span) {
        slot.replace_plain(Value::of_int(x + rec.step));  // within TO: on into the body
        return 1;
    }
    const std::int64_t r = x + rec.step;
    if (!val_int_below_limit(x, rec.limit) || !val_int_below_limit(r, rec.limit)) return -1;
    slot.replace_plain(Value::of_int(r));  // it holds a whole number
    return (rec.by_sign > 0 ? r > rec.limit_to : r < rec.limit_to) ? 0 : 1;
}

// After a DO loop's start or step: whether its body runs now; false when
// the loop is over (its record is still on the stack). A loop with an
// empty body makes all its passes here.
[[gnu::noinline]] bool loop_enters_body(Interpreter& interp, ClauseState& s, const ParseNode& n) {
    for (;;) {
        if (loop_ends(interp, s.loops.back(), n)) return false;
        if (n.child[2]) return true;
        if (loop_step(interp, s.loops.back(), n)) return false;  // empty body
        cond_clause_boundary(interp);  // an empty loop can still be halted
        ++interp.frame->clause_runs;   // each pass is a new run of the DO clause
    }
}

// A DO loop's start (below it on the stack, the clause after it): whether
// its body runs now, as loop_enters_body.
[[gnu::noinline]] bool loop_start_enters_body(Interpreter& interp, ClauseState& s, const ParseNode& n) {
    s.cont.push_back(n.next);
    loop_start(interp, n);
    // "=" here counts as an empty answer: the loop has started
    if (interp.frame->interactive_trace) [[unlikely]] (void)interactive_pause(interp);
    return loop_enters_body(interp, s, n);
}

// LEAVE or ITERATE (with or without a control variable's name): the loops
// inside the one named are ended, and that one too for LEAVE. Returns the
// clause that runs next.
[[gnu::noinline]] const ParseNode* leave_or_iterate(Interpreter& interp, ClauseState& s, const ParseNode& n,
                                                   std::size_t cont_base, std::size_t loop_base) {
    ClauseStack& cont = s.cont;
    const bool leave = n.kind == NK_LEAVE;
    std::string_view name = n.name_view();
    if (s.loops.size() <= loop_base) raise_error(interp, 28, leave ? 1 : 2);
    std::size_t k = s.loops.size();
    while (k > loop_base) {
        const ParseNode* rep = s.loops[k - 1].loop->child[0];
        if (!n.name || (rep && rep->kind == NK_DO_REP && rep->name && rep->name_view() == name)) break;
        --k;
    }
    if (k == loop_base) raise_error(interp, 28, leave ? 3 : 4, {name});
    const ParseNode* target = s.loops[k - 1].loop;
    while (cont.size() > cont_base && cont.back() != target) cont.pop_back();
    while (s.loops.size() > k) s.loops.pop_back();
    if (cont.size() <= cont_base) internal_fault(interp, "loop");
    cont.pop_back();  // the DO clause
    if (!leave) return target;
    s.loops.pop_back();
    const ParseNode* next = cont.back();
    cont.pop_back();
    return next;
}

// The label a SIGNAL names (SIGNAL VALUE: its expression's value), with
// SIGL set to the SIGNAL's line. Inside INTERPRET it unwinds to the level's
// clause loop, which goes on at the label.
[[gnu::noinline]] const ParseNode* signal_label(Interpreter& interp, const ParseNode& n) {
    std::string name;
    if (n.kind == NK_SIGNAL) {
        name.assign(n.name_view());
    } else {
        Value v = expr_evaluate(interp, n.child[0]);
        IntText it;
        name.assign(val_text(v, it));
    }
    const ParseNode* label = label_named(interp, name, 2);
    set_special_number(interp, kSpecialSigl, n.line);
    if (interp.frame->tree_depth > 1) {  // inside INTERPRET: end the routine's constructs
        stack_before_unwind();
        throw SignalJump{interp.frame, label};
    }
    return label;
}

// Whether a CALL instruction runs an internal routine (which pauses for
// interactive tracing itself).
bool calls_internal(Interpreter& interp, const ParseNode& n) {
    return n.kind == NK_CALL_RESOLVED_1 || (n.kind == NK_CALL && find_label(interp, n.name_view()));
}

Value run_clauses(Interpreter& interp, const ParseNode* clause, RunBases& b) {
    ClauseState& s = cs(interp);
    ClauseStack& cont = s.cont;
    Value r;  // the value the level returns
next:
    for (;;) {
        cond_clause_boundary(interp);
        while (!clause) {
            if (cont.size() <= b.cont) {
                trim_to(s, b.cont, b.loop);
                r = Value();
                goto done;
            }
            clause = cont.back();
            cont.pop_back();
        }
        const ParseNode& n = *clause;
        interp.current_node = clause;
        ++interp.frame->clause_runs;
        if (trace_clauses_on(interp) && n.kind != NK_DO) [[unlikely]] trace_clause(interp, clause, 0);
        switch (n.kind) {
        case NK_NOP:
        case NK_LABEL:
            break;
        case NK_ASSIGN:
        case NK_ASSIGN_NUMERIC:
            if (n.kind == NK_ASSIGN && n.child[1] && n.child[1]->kind == NK_CALL_RESOLVED_1 &&
                !trace_intermediates_on(interp)) {
                clause = enter_level(interp, s, *n.child[1], b);  // v = f(...)
                continue;
            }
            // (a chain that starts with its own target appends in place,
            // quickened or not)
            if (const ParseNode* e = n.child[1];
                !e || (e->kind != NK_CONCAT && e->kind != NK_CONCAT_BLANK) || !expr_assign_append(interp, *n.child[0], *e))
                assign_general(interp, n);
            break;
        case NK_ASSIGN_ARITH:
            assign_arith(interp, n);
            break;
        case NK_ASSIGN_APPEND:
            if (!expr_assign_append(interp, *n.child[0], *n.child[1], true)) assign_general(interp, n);
            break;
        case NK_ASSIGN_LEAF:
            assign_leaf(interp, n);
            break;
        case NK_ASSIGN_COMPOUND:
            assign_compound(interp, n);
            break;
        case NK_ASSIGN_UPDATE:
            assign_compound_general(interp, n);
            break;
        case NK_SAY:
            if (n.child[0]) {
                Value v = expr_evaluate(interp, n.child[0]);
                IntText it;
                say(interp, val_text(v, it));
            } else {
                say(interp, std::string_view());
            }
            break;
        case NK_IF:
        case NK_IF_FLAG:
        case NK_IF_LITERAL: {
            const bool c = if_condition(interp, n);
            if (trace_clauses_on(interp)) [[unlikely]] trace_chained_labels(interp, n.child[0]);
            if (interp.frame->interactive_trace && interactive_pause(interp)) [[unlikely]]
                continue;  // "=": the IF again
            const ParseNode* branch = c ? n.child[1] : n.child[2];
            if (branch) {
                cont.push_back(n.next);
                clause = branch;
            } else {  // a false condition without ELSE: straight on
                clause = n.next;
            }
            continue;
        }
        case NK_SELECT_SWITCH: {
            const ParseNode* when;
            if (!select_switch(interp, n, &when)) goto select;
            cont.push_back(n.next);
            if (when) {  // as though it were the first WHEN that is true
                clause = when->child[1];
            } else if (const ParseNode* rest = static_cast<const QuickSelect*>(n.runtime_cache)->rest) {
                cont.push_back(n.child[1]);
                clause = rest;
            } else {
                clause = n.child[1];  // OTHERWISE
            }
            continue;
        }
        case NK_SELECT:
        select:
            cont.push_back(n.next);
            cont.push_back(n.child[1]);
            clause = n.child[0];
            continue;
        case NK_WHEN: {
            bool c = evaluate_logical(interp, n.child[0], 2);
            if (trace_clauses_on(interp)) [[unlikely]] trace_chained_labels(interp, n.child[0]);
            if (c) {
                cont.pop_back();  // the OTHERWISE entry
                clause = n.child[1];
                continue;
            }
            break;
        }
        case NK_OTHERWISE:
            clause = n.child[0];
            continue;
        case NK_NO_OTHERWISE:
            raise_error(interp, 7, 0);
        case NK_DO: {
            const bool again = s.loops.begin() + b.loop < s.loops.end() && s.loops.back().loop == clause;
            if (trace_clauses_on(interp)) [[unlikely]] trace_do(interp, n, again);
            if (!again && !n.child[0] && !n.child[1]) {  // a plain group
                cont.push_back(n.next);
                clause = n.child[2];
                continue;
            }
            if (again) {
                const int quick = quick_pass(interp, s.loops.back());
                if (quick > 0) [[likely]] goto body;
                if (quick < 0 && !loop_step(interp, s.loops.back(), n) && loop_enters_body(interp, s, n)) goto body;
            } else if (loop_start_enters_body(interp, s, n)) {
                goto body;
            }
            s.loops.pop_back();  // the loop is over
            clause = cont.back();
            cont.pop_back();
            continue;
        body:
            cont.push_back(clause);
            clause = n.child[2];
            continue;
        }
        case NK_ITERATE:
        case NK_LEAVE:
            clause = leave_or_iterate(interp, s, n, b.cont, b.loop);
            // "=" here counts as an empty answer: the loops are already rearranged
            if (interp.frame->interactive_trace) [[unlikely]] (void)interactive_pause(interp);
            continue;
        case NK_CALL:
        case NK_CALL_STRING:
        case NK_CALL_RESOLVED_1:
        case NK_CALL_RESOLVED_2:
        case NK_CALL_RESOLVED_3: {
            if (n.kind == NK_CALL_RESOLVED_1) {
                clause = enter_level(interp, s, n, b);
                continue;
            }
            set_special(interp, kSpecialResult, expr_call(interp, n, false));
            break;
        }
        case NK_SIGNAL:
        case NK_SIGNAL_VALUE: {
            const ParseNode* label = signal_label(interp, n);
            trim_to(s, b.cont, b.loop);
            clause = label->next;
            if (trace_clauses_on(interp)) [[unlikely]] trace_clause(interp, label, 0);
            continue;
        }
        case NK_SIGNAL_TRAP:
        case NK_CALL_TRAP:
            set_trap(interp, n);
            break;
        case NK_RETURN: {
            const ParseNode* e = n.child[0];
            if (e && e->kind == NK_CALL_RESOLVED_1 && !trace_intermediates_on(interp)) {
                clause = enter_level(interp, s, *e, b);
                continue;
            }
            if (s.levels.size() == b.levels) [[likely]] {  // (no level of this loop's to return to)
                Value v = return_value(interp, e);
                trim_to(s, b.cont, b.loop);
                return v;
            }
            r = return_value(interp, e);
            trim_to(s, b.cont, b.loop);
            goto done;
        }
        case NK_EXIT: {
            Value v = n.child[0] ? expr_evaluate(interp, n.child[0]) : Value();
            jump_to_exit(interp, v);
        }
        case NK_INTERPRET: {
            Value v = expr_evaluate(interp, n.child[0]);
            IntText it;
            std::string text(val_text(v, it));
            Value v2 = interpret_string(interp, text);
            if (v2.has_value()) {
                trim_to(s, b.cont, b.loop);
                r = std::move(v2);
                goto done;
            }
            break;
        }
        case NK_PROCEDURE:
            exec_procedure(interp, n);
            break;
        case NK_DROP:
            exec_drop_upper(interp, n, true);
            break;
        case NK_UPPER:
            if (opt_strict_ansi(interp.frame->options)) raise_error(interp, 90, 2, {"UPPER"});
            exec_drop_upper(interp, n, false);
            break;
        case NK_NUMERIC_DIGITS:
        case NK_NUMERIC_DIGITS_DEFAULT:
        case NK_NUMERIC_FUZZ:
        case NK_NUMERIC_FUZZ_DEFAULT:
        case NK_NUMERIC_FORM:
        case NK_NUMERIC_FORM_DEFAULT:
        case NK_NUMERIC_FORM_VALUE:
            exec_numeric(interp, n);
            break;
        case NK_PARSE:
            exec_parse(interp, n);
            break;
        case NK_PULL:
            exec_pull(interp, n);
            break;
        case NK_PUSH:
        case NK_QUEUE:
            exec_push_queue(interp, n);
            break;
        case NK_COMMAND:
            exec_command(interp, n);
            break;
        case NK_ADDRESS:
        case NK_ADDRESS_VALUE:
        case NK_ADDRESS_SWAP:
            exec_address(interp, n);
            break;
        case NK_OPTIONS: {
            Value v = n.child[0] ? expr_evaluate(interp, n.child[0]) : Value();
            IntText scratch;
            opt_apply(interp, interp.frame->options, val_text(v, scratch));
            break;
        }
        case NK_TRACE:
            exec_trace(interp, n);
            break;
        default:
            internal_fault(interp, "");
        }
        if (interp.frame->interactive_trace) [[unlikely]]
            if (!calls_internal(interp, n) && interactive_pause(interp)) continue;  // "=": the clause again
        clause = n.next;
    }
done:
    // the level returns: a level this loop entered returns to its caller here
    if (s.levels.size() == b.levels) [[likely]] return r;
    if (level_return(interp, s, b, r, clause)) goto done;
    goto next;
}

}  // namespace

// ---- The main program ----

CallFrame* clause_create_first_frame(Interpreter& interp, ProgramInfo& program) {
    clause_init(interp);
    ClauseState& s = cs(interp);
    ProgramInfo* saved = interp.program;
    interp.program = &program;
    s.top_frames.push_back(new_frame(interp, nullptr));
    interp.program = saved;
    CallFrame* f = s.top_frames.back().get();
    program.first_frame = f;
    clause_make_frame_current(interp, f);
    return f;
}

StrPtr clause_run_main(Interpreter& interp, ProgramInfo& program, ArgumentList& args) {
    CallFrame* f = program.first_frame ? program.first_frame : clause_create_first_frame(interp, program);
    interp.program = &program;
    clause_make_frame_current(interp, f);
    f->set_arguments(&args);
    f->trace_setting = program.trace_letter;
    f->options = interp.default_options;
    interp.exiting = false;
    if (program.tree) quicken_tree(interp, *program.tree);
    Value r = interpret_tree(interp, program.tree ? program.tree->root : nullptr);
    std::fflush(stdout);
    return r.has_value() ? val_to_str(interp, r) : StrPtr();
}
