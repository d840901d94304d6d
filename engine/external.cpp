// External routines.
//
// A run makes a program record for the routine (its file name, its own
// top-level procedure level with the default settings, its exit point) and
// runs the routine's tree with interpret_tree, as the program entry runs
// the main program. EXIT and an error that nothing traps in the routine
// unwind (ExitJump) to the runner, which tells them apart by the
// interpreter's `exiting` flag: that flag is saved and cleared before the
// run and restored after it, so an EXIT of an earlier routine never makes
// a later failure look like success.
//
// Search results and parsed trees are kept per routine name (ExternalSite).
// Each call checks the remembered file with one stat (device, inode,
// modification time, size), and the search's inputs (current directory,
// TOLMAR_MACROS, TOLMAR_SUFFIXES, PATH) after anything that may have
// changed them (external_search_inputs_changed); when anything differs the
// search and the parse are done again. A tree is shared by every run that uses
// it (a routine calling itself through its file runs the same tree at
// several levels, as internal recursion does); a tree replaced while runs
// still use it stays alive until the last of them ends.
#include "engine/external.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/arguments.h"
#include "config/options.h"
#include "core/error.h"
#include "core/files.h"
#include "core/main.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/quicken.h"
#include "engine/tracing.h"
#include "engine/variables.h"
#include "front/parser.h"
#include "host/environments.h"
#include "front/tokenised.h"

namespace {

// Nested external runs. Every run costs native stack (the runner, the
// clause loop and the evaluators of the calling clause), far more under
// the sanitizers.
#ifdef TOLMAR_SANITIZE
constexpr int kMaxExternalDepth = 400;
#else
constexpr int kMaxExternalDepth = 4000;
#endif

// What a parse of a routine file gave, shared by the runs that use it.
struct SharedTree {
    Handle<ParseResult> tree;
};

// The identity of a file as stat gives it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t mtime_sec = 0;
    long mtime_nsec = 0;
    std::int64_t size = -1;
    bool operator==(const FileStamp&) const = default;
};

// Fills `out` from a stat result; false unless it describes a regular file.
bool stamp_from(const struct stat& st, FileStamp& out) {
    if (!S_ISREG(st.st_mode)) return false;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.mtime_sec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.mtime_nsec = st.st_mtim.tv_nsec;
    out.size = static_cast<std::int64_t>(st.st_size);
    return true;
}

bool stamp_of(const std::string& path, FileStamp& out) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && stamp_from(st, out);
}

bool stamp_of_file(std::FILE* f, FileStamp& out) {
    struct stat st;
    return ::fstat(fileno(f), &st) == 0 && stamp_from(st, out);
}

// The inputs of the program search: when they are unchanged, the same
// name finds the same file.
struct SearchInputs {
    std::string cwd, macros, suffixes, path;
    bool operator==(const SearchInputs&) const = default;
};

void env_into(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (v) out.assign(v);
    else out.clear();
}

void current_inputs(SearchInputs& in) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) in.cwd.assign(buf);
    else in.cwd.clear();
    env_into("TOLMAR_MACROS", in.macros);
    env_into("TOLMAR_SUFFIXES", in.suffixes);
    env_into("PATH", in.path);
}

struct ExternalState {
    std::unordered_map<std::string, std::unique_ptr<ExternalSite>> sites;
    SearchInputs inputs;  // scratch for the check of each call
    int depth = 0;        // external runs in progress
    // raised whenever the search's inputs may have changed; a site whose
    // inputs were compared at the current value needs no new comparison
    std::uint64_t inputs_epoch = 1;
};

ExternalState& state() {
    static ExternalState* s = new ExternalState;  // lives as long as the process
    return *s;
}

}  // namespace

struct ExternalSite {
    std::string name;      // as called (a symbol's name is upper case)
    bool symbol = false;   // named by a symbol: upper case first, then lower case
    bool found = false;    // the fields below hold a search result
    SearchInputs inputs;   // what the search depended on
    std::uint64_t inputs_epoch = 0;  // when `inputs` were last found equal to the current ones
    std::string path;      // the file found (fully qualified)
    FileStamp stamp;       // its identity when it was read
    std::uint32_t parse_options = 0;  // the option word its tree was parsed with
    std::shared_ptr<SharedTree> tree; // its parsed tree, once read
    bool tokenised = false;           // the file held a tokenised block
};

ExternalSite* external_site(Interpreter& interp, std::string_view name, bool symbol_name) {
    (void)interp;
    ExternalState& st = state();
    std::string key(1, symbol_name ? 'S' : 'L');
    key.append(name);
    auto it = st.sites.find(key);
    if (it != st.sites.end()) return it->second.get();
    auto site = std::make_unique<ExternalSite>();
    site->name.assign(name);
    site->symbol = symbol_name;
    ExternalSite* p = site.get();
    st.sites.emplace(std::move(key), std::move(site));
    return p;
}

int external_max_depth() { return kMaxExternalDepth; }

void external_search_inputs_changed() { ++state().inputs_epoch; }

namespace {

bool is_white(char c) { return char_is(kCharSpace, static_cast<unsigned char>(c)); }

std::string_view stripped(std::string_view s) {
    while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
    return s;
}

std::string lower_of(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(char_lower(static_cast<unsigned char>(c)));
    return out;
}

// Searches for the site's file; on success the open stream is in *file.
bool search(Interpreter& interp, ExternalSite& site, std::FILE** file) {
    std::string_view name = stripped(site.name);
    StrPtr found;
    if (!name.empty()) {
        found = find_program(interp, name, file);
        if (!found && site.symbol) {
            std::string lower = lower_of(name);
            if (lower != name) found = find_program(interp, lower, file);
        }
    }
    if (!found) return false;
    site.path.assign(found.view());
    return true;
}

// Whether the remembered search still holds: the same inputs, and the file
// found is the same, unchanged.
bool still_valid(ExternalSite& site, ExternalState& st) {
    if (!site.found) return false;
    if (site.inputs_epoch != st.inputs_epoch) {
        current_inputs(st.inputs);
        if (!(st.inputs == site.inputs)) return false;
        site.inputs_epoch = st.inputs_epoch;
    }
    FileStamp now;
    return stamp_of(site.path, now) && now == site.stamp;
}

// Restores the caller's state when a run ends, however it ends.
struct RunGuard {
    Interpreter& interp;
    ProgramInfo* caller_program;
    CallFrame* caller_frame;
    const ParseNode* caller_node;
    bool caller_exiting;
    std::unique_ptr<ProgramInfo> program;
    std::unique_ptr<CallFrame> frame;
    int& depth;
    std::shared_ptr<SharedTree> keep;  // the tree of this run, kept alive until the run is undone
    ~RunGuard() {
        if (frame) {
            frame->set_arguments(nullptr);  // the caller's
            remove_frame(interp, *frame);
            if (frame->spare_pool) var_release_pool(interp, frame->spare_pool);
            frame->spare_pool = nullptr;
        }
        if (program) {
            // the tree belongs to its SharedTree (or to the caller): not released here
            (void)program->tree.release();
        }
        interp.program = caller_program;
        clause_make_frame_current(interp, caller_frame);
        interp.current_node = caller_node;
        interp.exiting = caller_exiting;
        --depth;
    }
};

// Reads and parses (or loads) the routine file for a site; called with the
// routine's program and level current, so that errors name the routine.
void read_site_tree(Interpreter& interp, ExternalSite& site, std::FILE* file, std::uint32_t options) {
    std::string text;
    bool ok = main_read_file(file, text);
    std::fclose(file);
    if (!ok) raise_error(interp, 3, 1, {"Unable to read input file"});
    auto shared = std::make_shared<SharedTree>();
    if (tokenised_has_magic(text.data(), text.size())) {
        site.tokenised = true;
        if (check_tokenised(text.data(), text.size()))
            shared->tree = load_tokenised(interp, text.data(), text.size());
        else
            raise_error(interp, 3, 1, {"The supplied file is not a valid Tolmar tokenised file"});
    } else {
        site.tokenised = false;
        shared->tree = parse_string(interp, text, 0, options);
        if (!shared->tree || shared->tree->status != 0)
            raise_error(interp, 64, 1, {shared->tree ? shared->tree->token_line : parse_current_line(interp)});
    }
    site.tree = std::move(shared);
    site.parse_options = options;
}

// The run itself, from a program record made current with its level.
StrPtr run_prepared(Interpreter& interp, RunGuard& g, int* status, ExternalSite* site, std::FILE* file,
                    const char* block, std::size_t size, ParseResult* ready) {
    ProgramInfo& program = *g.program;
    std::shared_ptr<SharedTree>& keep = g.keep;
    try {
        ParseResult* tree = ready;
        if (!tree && site) {
            if (file || !site->tree || site->parse_options != interp.default_options) {
                if (!file) {
                    // (the remembered file is valid but was parsed with other options)
                    file = files_open_regular(site->path);
                    if (!file) raise_error(interp, 3, 1, {"Unable to read input file"});
                }
                std::FILE* f = file;
                file = nullptr;
                read_site_tree(interp, *site, f, interp.default_options);
            }
            keep = site->tree;
            tree = keep->tree.get();
        } else if (!tree) {
            auto loaded = std::make_shared<SharedTree>();
            if (check_tokenised(block, size)) loaded->tree = load_tokenised(interp, block, size);
            keep = std::move(loaded);
            tree = keep->tree.get();
        }
        program.tree.reset(tree);
        if (tree) quicken_tree(interp, *tree);  // (a loaded block holds the tree as parsed)
        Value r = interpret_tree(interp, tree ? tree->root : nullptr);
        return r.has_value() ? val_to_str(interp, r) : StrPtr();
    } catch (const ExitJump& jump) {
        if (file) std::fclose(file);
        if (jump.program != &program) throw;
        stack_after_unwind();
        StrPtr result = std::move(program.result);
        if (interp.exiting) return result;
        // ended on an error: the reporter left the negated number in the result
        int n = -1;
        if (result) {
            std::string_view t = result.view();
            std::size_t i = 0;
            bool negative = i < t.size() && t[i] == '-';
            if (negative) ++i;
            long long v = 0;
            bool any = false;
            for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && v < INT_MAX; ++i, any = true) v = v * 10 + (t[i] - '0');
            if (any) n = static_cast<int>(negative ? -v : v);
        }
        *status = n == 0 ? -1 : n;
        return {};
    }
}

// Makes the routine's program record and level current and runs it.
StrPtr run_external(Interpreter& interp, std::string_view file_name, const ArgumentList* args, int* status,
                    Invocation invocation, const ParseNode* call, ExternalSite* site, std::FILE* file,
                    const char* block, std::size_t size, ParseResult* ready) {
    *status = 0;
    ExternalState& st = state();
    clause_check_stack(interp);
    CallFrame* caller = interp.frame;
    ProgramInfo* parent = interp.program;
    if (st.depth >= kMaxExternalDepth || (caller && caller->level >= INT_MAX / 2)) {
        if (file) std::fclose(file);
        raise_error(interp, 11, 0);
    }
    std::unique_ptr<ProgramInfo> program;
    try {
        program = interp_program_create(interp, file_name, parent && parent->environment ? parent->environment->view()
                                                                                  : std::string_view("SYSTEM"));
    } catch (...) {
        if (file) std::fclose(file);
        throw;
    }
    ++st.depth;
    RunGuard g{interp, parent, caller, interp.current_node, interp.exiting, std::move(program), nullptr, st.depth, nullptr};
    ProgramInfo& p = *g.program;
    p.parent = parent;
    p.parent_frame = caller;
    p.hook_flags = parent ? parent->hook_flags : 0;
    p.invocation = invocation;
    p.trace_forced = parent && parent->trace_forced;
    // (the levels of the routine count on from the caller's, so the
    // caller's pending calls are in the routine's indentation already)
    p.trace_indent = parent ? parent->trace_indent : 0;
    p.has_exit_jump = true;
    interp.exiting = false;
    interp.program = &p;
    try {
        g.frame = new_frame(interp, nullptr);
    } catch (...) {
        if (file) std::fclose(file);
        throw;
    }
    CallFrame& f = *g.frame;
    f.level = caller ? caller->level + 1 : 1;
    if (caller) {  // the routine starts with a copy of the caller's elapsed-time clock
        f.clock_seconds = caller->clock_seconds;
        f.clock_microseconds = caller->clock_microseconds;
    }
    f.set_arguments(const_cast<ArgumentList*>(args));
    f.call_site = call;
    p.first_frame = &f;
    clause_make_frame_current(interp, &f);
    interp.current_node = nullptr;
    return run_prepared(interp, g, status, site, file, block, size, ready);
}


}  // namespace

StrPtr call_external(Interpreter& interp, ExternalSite& site, const ArgumentList* args, int* status,
                     Invocation invocation, const ParseNode* call) {
    *status = 0;
    ExternalState& st = state();
    std::FILE* file = nullptr;
    if (!still_valid(site, st)) {
        site.found = false;
        site.tree.reset();
        current_inputs(site.inputs);
        site.inputs_epoch = st.inputs_epoch;
        if (!search(interp, site, &file) || !stamp_of_file(file, site.stamp)) {
            if (file) std::fclose(file);
            if (opt_frame_is_set(interp, OPT_STRICT_ANSI)) raise_error(interp, 43, 1, {site.name});
            *status = kExternalNotFound;
            return {};
        }
        site.found = true;
    }
    StrPtr r = run_external(interp, site.path, args, status, invocation, call, &site, file, nullptr, 0, nullptr);
    if (*status != 0 && *status != kExternalNotFound &&
        (opt_frame_is_set(interp, OPT_HALT_ON_EXT_CALL_FAIL) || opt_frame_is_set(interp, OPT_STRICT_ANSI)))
        raise_error(interp, 40, 1, {site.name});
    return r;
}

StrPtr run_program_block(Interpreter& interp, std::string_view file, const ArgumentList* args, int* status,
                         const char* block, std::size_t size, ParseResult* ready, Invocation invocation,
                         const ParseNode* call) {
    return run_external(interp, file, args, status, invocation, call, nullptr, nullptr, block, size, ready);
}

StrPtr external_call_node(Interpreter& interp, const ParseNode& node, bool as_function, const ArgumentList* args) {
    ExternalSite* site = node.kind == NK_CALL_RESOLVED_3 ? node.extra.site : nullptr;
    if (!site) site = external_site(interp, node.name_view(), node.kind != NK_CALL_STRING);
    const ParseNode* clause = interp.current_node;
    int status = 0;
    StrPtr r = call_external(interp, *site, args, &status, as_function ? kInvokeFunction : kInvokeSubroutine, clause);
    if (status == kExternalNotFound) {
        // A routine found nowhere may be a program: its output is the value.
        if (opt_frame_is_set(interp, OPT_EXT_COMMANDS_AS_FUNCS) && !opt_frame_is_set(interp, OPT_STRICT_ANSI)) {
            std::vector<std::string> words;
            if (args)
                for (int i = 1; i <= args->count(); ++i)
                    if (args->has(i)) words.emplace_back(args->view(i));
            StrPtr value;
            if (command_as_function(interp, node.name_view(), words, &value)) return value;
        }
        raise_error(interp, 43, 1, {node.name_view()});
    }
    if (status != 0) {
        set_special_number(interp, kSpecialRC, -status);
        cond_command_completed(interp, node.name_view(), -status, clause);
    }
    if (as_function && !r) raise_error(interp, 44, 1, {node.name_view()});
    return r;
}
