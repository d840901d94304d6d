// ADDRESS environments and the road of one command to RC.
#include "host/environments.h"

#include <cstdio>
#include <cstdlib>

#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/variables.h"
#include "front/tree.h"
#include "host/commands.h"
#include "queues/queues.h"

struct EnvironmentsState {
    CommandEnvironment* head = nullptr;  // the newest record
};

template <>
void Owned<EnvironmentsState>::operator()(EnvironmentsState* p) const {
    if (!p) return;
    for (CommandEnvironment* e = p->head; e;) {
        CommandEnvironment* older = e->older;
        delete e;
        e = older;
    }
    delete p;
}

namespace {

EnvironmentsState& es(Interpreter& interp) {
    if (!interp.environments) env_init(interp);
    return *interp.environments;
}

bool same_ci(std::string_view a, std::string_view b) {
    return a.size() == b.size() && mem_cmp_ci(a.data(), b.data(), a.size()) == 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || char_is(kCharSpace, static_cast<unsigned char>(c)); }

// A part from a WITH resource node.
void set_part(Interpreter& interp, RedirectionPart& part, const ParseNode* node, std::uint8_t marks) {
    part.name = node->name ? str_dup(interp, *node->name) : StrPtr();
    part.flags = static_cast<std::uint8_t>((node->extra.bits & 0xF9u) | marks);
}

// The parts one command uses: the environment's, each replaced by the WITH
// node's when it has one.
struct EffectiveParts {
    const RedirectionPart* input;
    const RedirectionPart* output;
    const RedirectionPart* error;
    RedirectionPart given[3];

    EffectiveParts(Interpreter& interp, const CommandEnvironment& e, const ParseNode* with)
        : input(&e.input), output(&e.output), error(&e.error) {
        if (!with) return;
        const RedirectionPart** slots[3] = {&input, &output, &error};
        const std::uint8_t marks[3] = {kPartInput, 0, kPartError};
        for (int i = 0; i < 3; ++i) {
            if (!with->child[i]) continue;
            set_part(interp, given[i], with->child[i], marks[i]);
            *slots[i] = &given[i];
        }
    }
};

// The queue for a command's queue input and output under INTERNAL_QUEUES:
// made current for the command, the previous one current again afterwards
// (on every way out).
struct InternalQueueSwitch {
    Interpreter& interp;
    StrPtr previous;
    bool active = false;
    bool clear = false;

    InternalQueueSwitch(Interpreter& i, unsigned& marks, const std::string& marked_name) : interp(i) {
        if (!interp.frame || !opt_is_set(interp.frame->options, OPT_INTERNAL_QUEUES)) return;
        std::string name = marked_name;
        if (name.empty()) {
            const char* env = std::getenv("RXQUEUE");
            name = env && *env ? env : "SESSION";
        }
        previous = queue_set_current(interp, name);
        active = true;
        clear = (marks & kMarkClear) != 0;
        marks &= ~kMarkClear;
    }
    ~InternalQueueSwitch() {
        if (!active) return;
        if (clear) queue_dropbuf(interp, 0);
        queue_set_current(interp, previous.view());
    }
};

[[noreturn]] void no_such_environment(Interpreter& interp) {
    std::fflush(stdout);
    std::fputs("Warning: SAA API not compiled into interpreter\n", stderr);
    std::fflush(stderr);
    process_exit(interp, 1);
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(char_lower(static_cast<unsigned char>(c)));
    return r;
}

int run_in(Interpreter& interp, std::string_view command, std::string_view environment, const ParseNode* clause,
           const ParseNode* with, CommandLineSink sink, void* context) {
    CommandEnvironment* e = env_find(interp, environment);
    if (!e || e->kind != kEnvSystemCommands) no_such_environment(interp);
    if (interp.restricted) raise_error(interp, 95, 5);
    EffectiveParts parts(interp, *e, with);
    std::string copy(command);
    std::string queue_name;
    unsigned marks = sink ? 0 : scan_queue_markers(interp, copy, &queue_name);
    int rc;
    {
        InternalQueueSwitch queues(interp, marks, queue_name);
        CommandSetup setup;
        setup.start = e->start;
        setup.input = parts.input;
        setup.output = parts.output;
        setup.error = parts.error;
        setup.marks = marks;
        setup.sink = sink;
        setup.context = context;
        rc = run_command(interp, copy, setup);
    }
    command_completed(interp, copy, rc, clause);
    return rc;
}

}  // namespace

void env_init(Interpreter& interp) {
    if (interp.environments) return;
    interp.environments.reset(new EnvironmentsState());
    static const struct {
        const char* name;
        StartMethod start;
    } kBuiltin[] = {
        {"COMMAND", kStartDirect}, {"SYSTEM", kStartShell}, {"OS2ENVIRONMENT", kStartShell},
        {"ENVIRONMENT", kStartShell}, {"CMD", kStartDirect}, {"PATH", kStartDirect},
        {"TOLMAR", kStartRexx}, {"REXX", kStartRexx},
    };
    for (const auto& b : kBuiltin) env_add(interp, b.name, kEnvSystemCommands, b.start);
}

CommandEnvironment* env_add(Interpreter& interp, std::string_view name, EnvironmentKind kind, StartMethod start) {
    EnvironmentsState& s = es(interp);
    auto* e = new CommandEnvironment();
    e->name = str_make(interp, name);
    e->kind = kind;
    e->start = start;
    e->input.flags = kPartInput;
    e->error.flags = kPartError;
    e->older = s.head;
    if (s.head) s.head->newer = e;
    s.head = e;
    return e;
}

CommandEnvironment* env_find(Interpreter& interp, std::string_view name) {
    for (CommandEnvironment* e = es(interp).head; e; e = e->older)
        if (e->name.view() == name) return e;
    return nullptr;
}

void env_remove(Interpreter& interp, std::string_view name) {
    EnvironmentsState& s = es(interp);
    CommandEnvironment* e = env_find(interp, name);
    if (!e) return;
    if (e->newer) e->newer->older = e->older;
    else s.head = e->older;
    if (e->older) e->older->newer = e->newer;
    delete e;
}

int env_set_with(Interpreter& interp, std::string_view name, const ParseNode* with) {
    CommandEnvironment* e = env_find(interp, name);
    if (!e) return 0;
    if (!with) return 1;
    if (with->child[0]) set_part(interp, e->input, with->child[0], kPartInput);
    if (with->child[1]) set_part(interp, e->output, with->child[1], 0);
    if (with->child[2]) set_part(interp, e->error, with->child[2], kPartError);
    e->input.flags |= kPartInput;
    e->error.flags |= kPartError;
    return 1;
}

StrPtr env_describe(Interpreter& interp, char which, std::string_view name) {
    CommandEnvironment* e = env_find(interp, name);
    const RedirectionPart* p = nullptr;
    if (e) p = which == 'I' ? &e->input : which == 'O' ? &e->output : &e->error;
    std::string text = which == 'I' ? "INPUT" : p && p->append() ? "APPEND" : "REPLACE";
    static const char* const kKinds[] = {"NORMAL", "STREAM", "STEM", "LIFO", "FIFO"};
    PartTarget t = p ? p->target() : kTargetNormal;
    text.push_back(' ');
    text.append(t <= kTargetFifo ? kKinds[t] : "NORMAL");
    if (p && p->name && p->name->len > 0) {
        text.push_back(' ');
        if (t == kTargetStem) {
            for (char c : p->name.view()) text.push_back(static_cast<char>(char_upper(static_cast<unsigned char>(c))));
        } else if (p->name_form() == kNameSymbol) {
            Value v = var_get_by_name(interp, p->name.view(), -1, nullptr, true);
            IntText it;
            text.append(val_text(v, it));
        } else {
            text.append(p->name.view());
        }
    }
    return str_make(interp, text);
}

int env_mark_handler(Interpreter& interp, std::string_view name, bool flag) {
    CommandEnvironment* e = env_find(interp, name);
    if (!e) return 0;
    e->handler_registered = flag;
    return 1;
}

int perform_command(Interpreter& interp, std::string_view command, std::string_view environment,
                    const ParseNode* clause, const ParseNode* with) {
    return run_in(interp, command, environment, clause, with, nullptr, nullptr);
}

int perform_command_capture(Interpreter& interp, std::string_view command, std::string_view environment,
                            const ParseNode* clause, CommandLineSink sink, void* context) {
    return run_in(interp, command, environment, clause, nullptr, sink, context);
}

bool command_as_function(Interpreter& interp, std::string_view name, const std::vector<std::string>& args,
                         StrPtr* value) {
    if (interp.restricted) raise_error(interp, 95, 5);
    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(lower(name));
    for (const std::string& a : args) argv.push_back(a);
    TempQueue captured(interp);
    CommandSetup setup;
    setup.start = kStartDirect;  // never through a shell
    setup.marks = kMarkCapture;
    setup.capture = captured.get();
    setup.argv = &argv;
    int rc = run_command(interp, argv[0], setup);
    if (rc < 0 || rc == 127) return false;
    set_special_number(interp, kSpecialRC, rc);
    *value = queue_join(interp, captured.release());
    return true;
}

unsigned scan_queue_markers(Interpreter& interp, std::string& s, std::string* queue_name) {
    (void)interp;
    std::size_t len = s.size();
    if (len < 6) return 0;
    unsigned m = 0;
    if (s.compare(0, 5, "lifo>") == 0 || s.compare(0, 5, "LIFO>") == 0) m |= kMarkInputQueue;
    std::string_view tail = std::string_view(s).substr(len - 5);
    if (tail == ">lifo" || tail == ">LIFO") {
        m |= kMarkOutputLifo;
        len -= 5;
    } else if (tail == ">fifo" || tail == ">FIFO") {
        m |= kMarkOutputFifo;
        len -= 5;
    } else if (len >= 8) {
        std::size_t bar = s.rfind('|');
        if (bar != std::string::npos) {
            std::size_t p = bar + 1, n = s.size();
            while (p < n && is_blank(s[p])) ++p;
            if (p + 7 <= n && same_ci(std::string_view(s).substr(p, 7), "RXQUEUE") && (p + 7 == n || is_blank(s[p + 7]))) {
                p += 7;
                while (p < n && is_blank(s[p])) ++p;
                unsigned out = kMarkOutputFifo;
                if (p < n && s[p] != '/') {
                    std::size_t start = p;
                    while (p < n && !is_blank(s[p])) ++p;
                    if (queue_name) queue_name->assign(s, start, p - start);
                    while (p < n && is_blank(s[p])) ++p;
                }
                if (p < n && s[p] == '/') {
                    std::size_t start = p;
                    while (p < n && !is_blank(s[p])) ++p;
                    std::string_view option = std::string_view(s).substr(start, p - start);
                    if (same_ci(option, "/CLEAR")) out = kMarkOutputFifo | kMarkClear;
                    else if (same_ci(option, "/LIFO")) out = kMarkOutputLifo;
                }
                m |= out;
                len = bar;
            }
        }
    }
    s.resize(len);
    if (m & kMarkInputQueue) s.erase(0, 5);
    return m;
}

void command_completed(Interpreter& interp, std::string_view command, int rc, const ParseNode* clause) {
    set_special_number(interp, kSpecialRC, rc);
    cond_command_completed(interp, command, rc, clause);
}
