// Program start: the command line, the program search and the exit status.
//
// main_entry runs the whole interpreter on a large reserved stack, so that
// deep recursion in a REXX program reaches the interpreter's depth limits
// (a REXX error) long before the native stack ends. The main thread
// switches to that stack and back (under AddressSanitizer, which must know
// every stack, a thread of its own runs on it while the main thread waits,
// with the interrupt signals blocked so that they reach the interpreter's
// thread, where they interrupt a waiting read).
//
// The start-up follows a fixed order: the interpreter, the main program's
// record and its first procedure level, the exit point, the switches, the
// locale, the program search, the argument, the interrupt handlers, and
// then one of the three modes (tokenise, run tokenised, run from source).
// The steps that belong to the front end and the engine are the small seam
// functions below ("seam:"), each doing what can be checked here.
#include "core/main.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "bifs/functable.h"
#include "config/options.h"
#include "core/error.h"
#include "core/files.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/tracing.h"
#include "front/parser.h"
#include "front/tokenised.h"
#include "streams/records.h"

namespace {

constexpr const char* kBuiltinExtensions[] = {"rexx", "rex", "cmd", "rx"};
constexpr const char* kTokeniseUsage = "Usage: -c inputfile outputfile";

// ---- Usage and switch errors ----

void write_usage(const char* argv0) {
    // Line 1 of the usage is the version, so that -h shows what runs.
    std::FILE* o = stdout;
    std::fprintf(o, "%s\n", kVersionString);
    std::fputs("\nTo run a Rexx program:\n", o);
    std::fprintf(o, "%s [-h?vrt[ir]ap] program [arguments...]\n", argv0);
    std::fputs("where:\n\n", o);
    std::fputs("-h,-?                  show this message\n", o);
    std::fputs("-v                     display Tolmar version and exit\n", o);
    std::fputs("-r                     run Tolmar in \"safe\" mode\n", o);
    std::fputs("-t[trace_char]         set TRACE any valid TRACE character - default A\n", o);
    std::fputs("-a                     pass command line to Rexx program as separate arguments\n", o);
    std::fputs("-p                     pause after execution (Win32 only)\n", o);
    std::fputs("-l[locale]             use the system's default charset or a supplied one\n", o);
    std::fputs("\nTo tokenise a Rexx program:\n", o);
    std::fprintf(o, "%s -c program(input) tokenisedfile(output)\n", argv0);
    std::fputs("\nTo execute a tokenised file:\n", o);
    std::fprintf(o, "%s -e tokenisedfile [arguments...]\n", argv0);
    std::fputs("\nIf you intend using external functions (using RxFuncAdd) you need to run the \"tolmar\" executable\n",
               o);
    std::fflush(o);
}

// A switch error: the usage, then the message, on standard output; status 1.
[[noreturn]] void switch_error(Interpreter& interp, const char* argv0, const std::string& message) {
    write_usage(argv0);
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
    process_exit(interp, 1);
}

void pause_at_exit() {
    std::fputs("\nPress ENTER key to exit...", stdout);
    std::fflush(stdout);
    (void)std::getchar();
}

// ---- The switches ----

struct CommandLine {
    bool tokenise = false;        // -c
    bool execute = false;         // -e
    bool separate = false;        // -a
    bool locale_given = false;    // -l
    bool interactive = false;     // -i
    std::string trace_letters;    // -t, in order
    int first_word = 1;           // index of the program name in argv
};

CommandLine read_switches(Interpreter& interp, ProgramInfo& program, int argc, char** argv) {
    CommandLine cl;
    const char* argv0 = argc > 0 && argv[0] ? argv[0] : "rexx";
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* word = argv[i];
        for (const char* p = word + 1; *p; ++p) {
            const char* rest = p + 1;
            switch (*p) {
            case 'h':
            case '?':
                write_usage(argv0);
                process_exit(interp, 0);
            case 'v':
                std::fprintf(stderr, "%s\n", kVersionString);
                std::fflush(stderr);
                process_exit(interp, 0);
            case 'r':
                interp.restricted = true;
                break;
            case 't':
                if (std::strlen(rest) >= 2)
                    switch_error(interp, argv0,
                                 "\nThe passed switch `-t' allows just one additional character, Tolmar exits.\n");
                cl.trace_letters += *rest ? *rest : 'A';
                program.trace_forced = true;
                p = rest + std::strlen(rest) - 1;  // the letter, if any, was the rest of the word
                break;
            case 'i':
                cl.interactive = true;
                break;
            case 'a':
                cl.separate = true;
                program.invocation = kInvokeSubroutine;
                break;
            case 'c':
            case 'e':
                if ((*p == 'c' && cl.execute) || (*p == 'e' && cl.tokenise))
                    switch_error(interp, argv0,
                                 "\nThe flags `-c' and `-e' are mutually exclusive, Tolmar exits.\n");
                (*p == 'c' ? cl.tokenise : cl.execute) = true;
                break;
            case 'l':
                char_set_locale(rest);
                cl.locale_given = true;
                p = rest + std::strlen(rest) - 1;
                break;
            case 'p': {
                static bool registered = false;
                if (!registered) std::atexit(pause_at_exit);
                registered = true;
                break;
            }
            case 'd':
                p = rest + std::strlen(rest) - 1;  // the rest of the word is ignored
                break;
            case 'y':
                break;
            default:
                switch_error(interp, argv0,
                             std::string("\nThe passed switch `-") + *p + "' is unknown, Tolmar exits.\n");
            }
        }
    }
    cl.first_word = i;
    return cl;
}

// ---- Failures of the start-up ----

[[noreturn]] void init_error(Interpreter& interp, std::string_view description) {
    raise_error(interp, 3, 1, {description});
}

// ---- Program search ----

bool ends_with_ci(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && mem_cmp_ci(s.data() + s.size() - tail.size(), tail.data(), tail.size()) == 0;
}

std::vector<std::string> split_list(const char* text, std::string_view separators) {
    std::vector<std::string> out;
    if (!text) return out;
    std::string_view s(text);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find_first_of(separators, i);
        if (j == std::string_view::npos) j = s.size();
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

struct Found {
    std::string path;
    std::FILE* file = nullptr;
};

bool try_path(const std::string& path, Found& found) {
    std::FILE* f = files_open_regular(path);
    if (!f) return false;
    found.path = path;
    found.file = f;
    return true;
}

// Tries name n in directory d: the plain name first when `plain_first`,
// then (unless the name already ends in one of the extensions) the name
// with each extension appended.
bool try_directory(const std::string& d, const std::string& n, bool plain_first,
                   const std::vector<std::string>& extensions, Found& found) {
    std::string path;
    if (d.empty()) path = n;
    else if (n.front() == '/' || d.back() == '/') path = d + n;
    else path = d + "/" + n;
    if (plain_first && try_path(path, found)) return true;
    for (const std::string& ext : extensions) {
        if (ends_with_ci(path, "." + ext)) return plain_first ? false : try_path(path, found);
    }
    for (const std::string& ext : extensions) {
        if (try_path(path + "." + ext, found)) return true;
    }
    return false;
}

// ---- Reading the program for -c and -e ----

std::string full_path(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out(real);
    std::free(real);
    return out;
}

// ---- Seams to the front end and the engine ----

// seam: create the first procedure level without a parent (it takes the
// default option word, with TOLMAR_OPTIONS applied once) and make it the
// current frame and program->first_frame.
void seam_create_first_frame(Interpreter& interp, ProgramInfo& program) {
    interp.default_options = opt_default_word(interp);
    clause_create_first_frame(interp, program);
}

// seam: -i: TRACE A at once and the interactive pause before the program
// is read.
void seam_interactive_start(Interpreter& interp, ProgramInfo& program) {
    (void)program;
    trace_interactive_start(interp);
}

// seam: apply the letters queued by -t to the first frame.
void seam_apply_trace_letters(Interpreter& interp, ProgramInfo& program, const std::string& letters) {
    (void)program;
    for (char c : letters) queue_trace_letter(interp, c);
    apply_queued_letters(interp);
}

// seam: the interrupt handlers (SIGINT, SIGTERM, SIGHUP note the signal).
void seam_install_interrupt_handlers(Interpreter& interp) { install_signal_handlers(interp); }

// seam: the tokenised form of a program text (parsed with the first
// level's options); empty when no block could be made.
std::string seam_tokenise(Interpreter& interp, const std::string& text) {
    std::string block;
    Handle<ParseResult> tree = tokenise_text(interp, text, &block, interp.frame ? interp.frame->options : 0);
    return block;
}

// seam: whether a block is a valid tokenised program.
bool seam_valid_block(Interpreter& interp, const std::string& block) {
    (void)interp;
    return check_tokenised(block.data(), block.size());
}

// seam: run a tokenised block as the main program (level 1, no parent):
// its tree, rebuilt without source lines, becomes the program's tree.
StrPtr seam_run_block(Interpreter& interp, ProgramInfo& program, ArgumentList& args, const std::string& block) {
    program.tree = load_tokenised(interp, block.data(), block.size());
    return clause_run_main(interp, program, args);
}

// seam: interpret the program's tree at its first frame with `args` as the
// frame's argument list; returns the result string, or empty.
StrPtr seam_interpret(Interpreter& interp, ProgramInfo& program, ArgumentList& args) {
    return clause_run_main(interp, program, args);
}

// ---- The three modes ----

// The output of -c is written to a new file in the target's folder and
// renamed over the target only once it is complete: a failure leaves the
// target as it was, and a symbolic link in the target's place is replaced,
// never followed. The new file gets the mode a newly created file gets
// (0666 less the umask).
class OutputReplacement {
public:
    explicit OutputReplacement(const std::string& target) : target_(target) {}
    OutputReplacement(const OutputReplacement&) = delete;
    OutputReplacement& operator=(const OutputReplacement&) = delete;
    ~OutputReplacement() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

    // Creates the new file beside the target.
    bool create() {
        std::size_t slash = target_.rfind('/');
        std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
        std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
        if (base.empty()) return false;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            char tail[32];
            std::snprintf(tail, sizeof tail, ".%08x%08x.tmp", static_cast<unsigned>(random()),
                          static_cast<unsigned>(random()));
            std::string name = folder + "." + base + tail;
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = fd;
                temp_ = std::move(name);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Writes all of `data` (retrying short writes).
    bool write(std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Closes the new file and renames it over the target.
    bool commit() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return false;
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

void tokenise_to_file(Interpreter& interp, ProgramInfo& program, const char* output_name) {
    std::string text;
    bool ok = main_read_file(program.input, text);
    std::fclose(program.input);
    program.input = nullptr;
    if (!ok) init_error(interp, "Unable to read input file");
    std::string block = seam_tokenise(interp, text);
    OutputReplacement out(output_name);
    if (!out.create()) init_error(interp, "Unable to open output file for writing");
    if (block.empty()) init_error(interp, "Error tokenising input file");
    if (!out.write(block)) init_error(interp, "Unable to write contents of output file");
    // (a target that cannot be replaced, such as a folder, cannot be opened for writing either)
    if (!out.commit()) init_error(interp, "Unable to open output file for writing");
}

StrPtr run_tokenised(Interpreter& interp, ProgramInfo& program, ArgumentList& args, const std::string& letters) {
    std::string block;
    bool ok = main_read_file(program.input, block);
    std::fclose(program.input);
    program.input = nullptr;
    if (!ok) init_error(interp, "Unable to read input file");
    if (!seam_valid_block(interp, block)) init_error(interp, "The supplied file is not a valid Tolmar tokenised file");
    seam_apply_trace_letters(interp, program, letters);
    return seam_run_block(interp, program, args, block);
}

StrPtr run_source(Interpreter& interp, ProgramInfo& program, ArgumentList& args, const std::string& letters) {
    std::FILE* in = program.input ? program.input : stdin;
    Handle<ParseResult> tree = parse_stream(interp, in, opt_frame_word(interp));
    if (program.input) std::fclose(program.input);
    program.input = nullptr;
    if (!tree) raise_error(interp, 64, 1, {parse_current_line(interp)});
    if (tree->status != 0) raise_error(interp, 64, 1, {tree->token_line});
    program.tree = std::move(tree);
    seam_apply_trace_letters(interp, program, letters);
    return seam_interpret(interp, program, args);
}

// The program's argument: the words joined by single blanks, or (with -a)
// one argument per word; no argument at all when there are no words.
void build_arguments(Interpreter& interp, ArgumentList& args, char** words, int count, bool separate) {
    if (count <= 0) return;
    if (separate) {
        for (int k = 0; k < count; ++k) args.push_owned(str_from_c(interp, words[k]));
        return;
    }
    StrPtr joined = str_from_c(interp, words[0]);
    for (int k = 1; k < count; ++k) {
        joined = str_cat(interp, std::move(joined), " ");
        joined = str_cat_c(interp, std::move(joined), words[k]);
    }
    args.push_owned(std::move(joined));
}

// The program's start once the interpreter is up: the switches, the
// language, the program's search, tokenising (-c), the arguments and the
// run; returns the exit status.
int start_program(Interpreter& interp, ProgramInfo& program, int argc, char** argv) {
    CommandLine cl = read_switches(interp, program, argc, argv);
    if (!cl.locale_given) {
        const char* lang = std::getenv("TOLMAR_LANG");
        const char* comma = lang ? std::strchr(lang, ',') : nullptr;
        if (comma) char_set_locale(comma + 1);
    }
    if (cl.interactive) seam_interactive_start(interp, program);

    int w = cl.first_word;
    if (w < argc) {
        std::FILE* in = nullptr;
        StrPtr found = find_program(interp, argv[w], &in);
        if (!found) {
            program.input_file = str_from_c(interp, argv[w]);
            init_error(interp, "Program was not found");
        }
        program.input_file = std::move(found);
        program.input = in;
        ++w;
    } else {
        program.input_file = str_from_c(interp, "<stdin>");
        program.input = nullptr;
        if (cl.tokenise) init_error(interp, std::string("Too few arguments when tokenising. ") + kTokeniseUsage);
        if (cl.execute) init_error(interp, "Cannot run tokenised code from stdin.");
    }

    if (cl.tokenise) {
        if (argc - w < 1) init_error(interp, std::string("Too few arguments when tokenising. ") + kTokeniseUsage);
        if (argc - w > 1) init_error(interp, std::string("Too many arguments when tokenising. ") + kTokeniseUsage);
        tokenise_to_file(interp, program, argv[w]);
        return 0;
    }

    // Standard streams are binary on this system: nothing to switch.
    ArgumentList args;
    build_arguments(interp, args, argv + w, argc - w, cl.separate);
    seam_install_interrupt_handlers(interp);
    StrPtr result = cl.execute ? run_tokenised(interp, program, args, cl.trace_letters)
                               : run_source(interp, program, args, cl.trace_letters);
    return main_status_of_result(interp, result.get());
}

// The integer at the front of a text as strtol reads it (blanks, sign,
// digits); 0 when there is none. Saturates at the int range.
int leading_integer(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && char_is(kCharSpace, static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

// The status when control came back to the exit point.
int status_at_exit_point(Interpreter& interp, ProgramInfo& program) {
    if (interp.exiting) return main_status_of_result(interp, program.result.get());
    if (!program.result) return -1;
    return leading_integer(program.result.view());
}

// Start of the process: the interpreter, the main program's record and its
// first level, then the program's start, and the exit point.
int run_interpreter(int argc, char** argv) {
    std::string own = main_own_executable(argc > 0 ? argv[0] : nullptr);
    Interpreter& interp = interp_startup();
    interp.own_executable = own;
    interp.diagnostic = stderr;
    // The main program's record lives as long as the process: exit
    // handlers and late messages may still look at it.
    static ProgramInfo* main_program = interp_program_create(interp, "", "SYSTEM").release();
    ProgramInfo& program = *main_program;
    program.input_file.reset();
    interp.program = &program;
    // A run before this one in the same process may have left its last
    // clause, or its program file open when a syntax error ended it.
    interp.current_node = nullptr;
    if (program.input) std::fclose(program.input);
    program.input = nullptr;
    program.trace_letter = 'N';
    program.interactive = false;  // (nor its TRACE setting)
    seam_create_first_frame(interp, program);
    program.trace_forced = false;
    program.has_exit_jump = true;
    interp.exiting = false;  // only an EXIT of this program sets it from here on
    try {
        return start_program(interp, program, argc, argv);
    } catch (const ExitJump& jump) {
        if (jump.program != &program) throw;
        return status_at_exit_point(interp, program);
    }
}

// No exception leaves the interpreter: an exhausted heap is error 5, any
// other stray exception an internal error (49.1).
int run_guarded(int argc, char** argv) {
    int fault = 0;
    try {
        return run_interpreter(argc, argv);
    } catch (const ProcessExit& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        fault = 5;
    } catch (...) {
        fault = 49;
    }
    Interpreter& interp = interp_current();
    try {
        if (fault == 5) raise_error(interp, 5, 0);
        raise_error(interp, 49, 1, {"rexx", __LINE__, "unexpected exception"});
    } catch (const ProcessExit& e) {
        return e.code;
    } catch (...) {
    }
    return -fault;
}

struct ThreadStart {
    int argc;
    char** argv;
    int status;
    pid_t pid;  // the process that started the interpreter
};

void run_started(ThreadStart& start) {
    start.status = run_guarded(start.argc, start.argv);
    // A process made by FORK has no caller to return to: it ends here with
    // the program's status.
    if (getpid() != start.pid) std::exit(start.status);
}

// Stack of the interpreter: reserved, not committed, so only the pages the
// program really uses cost memory.
constexpr std::size_t kInterpreterStack = std::size_t{4} << 30;
constexpr std::size_t kSmallestStack = std::size_t{64} << 20;

void* reserve_stack(std::size_t size) {
    void* stack = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                       -1, 0);
    if (stack == MAP_FAILED) return nullptr;
    long page = sysconf(_SC_PAGESIZE);
    mprotect(stack, static_cast<std::size_t>(page > 0 ? page : 4096), PROT_NONE);  // guard page
    return stack;
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the interpreter runs on a thread of its own, whose
// stack the sanitizer knows.
void* interpreter_thread(void* arg) {
    run_started(*static_cast<ThreadStart*>(arg));
    return nullptr;
}

bool run_on_large_stack(ThreadStart& start) {
    for (std::size_t size = kInterpreterStack; size >= kSmallestStack; size /= 2) {
        void* stack = reserve_stack(size);
        if (!stack) continue;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_t thread;
        bool started = pthread_attr_setstack(&attr, stack, size) == 0 &&
                       pthread_create(&thread, &attr, interpreter_thread, &start) == 0;
        pthread_attr_destroy(&attr);
        if (!started) {
            munmap(stack, size);
            continue;
        }
        // Interrupts go to the interpreter's thread, where they end a waiting read.
        sigset_t interrupts;
        sigemptyset(&interrupts);
        sigaddset(&interrupts, SIGINT);
        sigaddset(&interrupts, SIGTERM);
        sigaddset(&interrupts, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
        pthread_join(thread, nullptr);
        return true;  // the stack stays mapped: exit handlers may still run code that lived on it
    }
    return false;
}
#else
// Otherwise the main thread switches to the large stack and back: a thread
// would cost more to start than a short program takes to run.
ThreadStart* g_start = nullptr;
ucontext_t g_caller;

void interpreter_context() { run_started(*g_start); }

// Runs the interpreter on the stack and comes back when it ends. False when
// the switch could not be made.
[[gnu::noinline]] bool run_on_stack(void* stack, std::size_t size, ThreadStart& start) {
    static ucontext_t context;
    if (getcontext(&context) != 0) return false;
    context.uc_stack.ss_sp = stack;
    context.uc_stack.ss_size = size;
    context.uc_link = &g_caller;
    g_start = &start;
    makecontext(&context, interpreter_context, 0);
    interp_set_native_stack(stack, size);
    if (swapcontext(&g_caller, &context) == 0) return true;
    interp_set_native_stack(nullptr, 0);
    return false;
}

bool run_on_large_stack(ThreadStart& start) {
    for (std::size_t size = kInterpreterStack; size >= kSmallestStack; size /= 2) {
        void* stack = reserve_stack(size);
        if (!stack) continue;
        // the stack stays mapped: exit handlers may still run code that lived on it
        if (run_on_stack(stack, size, start)) return true;
        munmap(stack, size);
        return false;
    }
    return false;
}
#endif

}  // namespace

int main_run(int argc, char** argv) { return run_guarded(argc, argv); }

int main_entry(int argc, char** argv) {
    ThreadStart start{argc, argv, 0, getpid()};
    if (!run_on_large_stack(start)) start.status = run_guarded(argc, argv);
    stream_flush_at_exit();
    std::fflush(stdout);
    std::fflush(stderr);
    return start.status;
}

std::vector<std::string> main_extensions() {
    std::vector<std::string> exts = split_list(std::getenv("TOLMAR_SUFFIXES"), ",.; \t\n\r\f\v");
    for (const char* e : kBuiltinExtensions) exts.emplace_back(e);
    return exts;
}

StrPtr find_program(Interpreter& interp, std::string_view name, std::FILE** out) {
    if (out) *out = nullptr;
    if (name.empty()) return {};
    std::string n(name);
    std::vector<std::string> exts = main_extensions();
    Found found;
    bool ok = false;
    if (n.find('/') != std::string::npos) {
        ok = try_directory("", n, true, exts, found);
    } else {
        for (const std::string& d : split_list(std::getenv("TOLMAR_MACROS"), ":;"))
            if ((ok = try_directory(d, n, true, exts, found))) break;
        if (!ok) ok = try_directory("", n, true, exts, found);
        if (!ok) {
            for (const std::string& d : split_list(std::getenv("PATH"), ":;"))
                if ((ok = try_directory(d, n, false, exts, found))) break;
        }
    }
    if (!ok) return {};
    if (out) *out = found.file;
    else std::fclose(found.file);
    return str_make(interp, full_path(found.path));
}

std::string main_own_executable(const char* argv0) {
    std::string buf(256, '\0');
    while (true) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) break;
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
    if (argv0 && argv0[0] == '/') return argv0;
    return {};
}

int main_status_of_result(Interpreter& interp, const CountedString* result) {
    if (!result) return 0;
    std::int32_t v = 0;
    return bif_parse_whole(interp, result->view(), &v) == kWholeOk ? v : 0;
}

bool main_read_file(std::FILE* in, std::string& out) {
    out.clear();
    if (!in) return false;
    // A seekable file tells its size up front; anything else grows as read.
    if (std::fseek(in, 0, SEEK_END) == 0) {
        long size = std::ftell(in);
        if (size > 0) out.reserve(static_cast<std::size_t>(size));
        std::rewind(in);
    }
    std::clearerr(in);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) out.append(chunk, n);
    return !std::ferror(in);
}
