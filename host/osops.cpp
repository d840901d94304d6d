// The operating-system operations for host commands on Linux: posix_spawn
// with pipes placed on the standard descriptors, poll, waitpid.
#include "host/osops.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/interp_state.h"
#include "core/strings.h"

extern char** environ;

namespace {

// The interrupt that another process sent to the interpreter while a
// command runs, to be passed on to the command; and the command's pid, so
// that a signal the command itself sent (kill -HUP $PPID) is not sent back.
volatile std::sig_atomic_t g_forward_signal = 0;
volatile pid_t g_running_child = 0;

extern "C" void note_command_signal(int sig, siginfo_t* info, void*) {
    g_noted_signal = sig;
    if (info && (info->si_code == SI_USER || info->si_code == SI_QUEUE) && info->si_pid != g_running_child)
        g_forward_signal = sig;
}

// Sends the signal to a process and to the processes it started, as a
// terminal's Ctrl-C reaches every process of a shell's command line (the
// children first, so that a shell does not start another one meanwhile).
void signal_tree(pid_t pid, int sig, int depth) {
    if (depth < 8) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(pid), static_cast<int>(pid));
        if (std::FILE* f = std::fopen(path, "re")) {
            int child;
            std::vector<pid_t> children;
            while (std::fscanf(f, "%d", &child) == 1) children.push_back(child);
            std::fclose(f);
            for (pid_t c : children) signal_tree(c, sig, depth + 1);
        }
    }
    ::kill(pid, sig);
}

void forward_pending(pid_t pid) {
    int sig = g_forward_signal;
    if (sig && pid > 0) {
        g_forward_signal = 0;
        signal_tree(pid, sig, 0);
    }
}

std::vector<std::string> words_of(std::string_view command) { return split_words(command, '\\'); }

pid_t spawn(const char* path, bool search, const std::vector<std::string>& words, const ChildChannels& ch) {
    if (words.empty()) return -ENOENT;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& w : words) {
        if (w.find('\0') != std::string::npos) return -EINVAL;
        argv.push_back(const_cast<char*>(w.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (ch.in >= 0) posix_spawn_file_actions_adddup2(&fa, ch.in, 0);
    if (ch.out >= 0) posix_spawn_file_actions_adddup2(&fa, ch.out, 1);
    if (ch.err >= 0) posix_spawn_file_actions_adddup2(&fa, ch.err, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // ignored by the interpreter while the command runs
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = search ? posix_spawnp(&pid, path, &fa, &attr, argv.data(), environ)
                    : posix_spawn(&pid, path, &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -rc;
    return pid;
}

// Whether the shell would do nothing with the command line but split it at
// blanks and run the program of the first word: only bytes the shell gives
// no meaning to, a first word that is no assignment, and no shell builtin
// that behaves differently from the program of that name.
bool plain_command(std::string_view command) {
    static const char* const kBuiltins[] = {
        ".", ":", "[", "alias", "bg", "break", "cd", "chdir", "command", "continue", "echo", "eval", "exec",
        "exit", "export", "fc", "fg", "getopts", "hash", "jobs", "kill", "local", "printf", "pwd", "read",
        "readonly", "return", "set", "shift", "test", "times", "trap", "type", "ulimit", "umask", "unalias",
        "unset", "wait",
    };
    bool any = false;
    for (char c : command) {
        unsigned char u = static_cast<unsigned char>(c);
        bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == ' ' ||
                  c == '-' || c == '_' || c == '.' || c == '/' || c == ',' || c == ':' || c == '+' ||
                  c == '@' || c == '%' || c == '=';
        if (!ok) return false;
        any = any || c != ' ';
    }
    if (!any) return false;
    std::size_t start = command.find_first_not_of(' ');
    std::size_t end = command.find(' ', start);
    std::string_view first = command.substr(start, end == std::string_view::npos ? end : end - start);
    if (first.find('=') != std::string_view::npos) return false;
    for (const char* b : kBuiltins)
        if (first == b) return false;
    return true;
}

pid_t os_start(Interpreter& interp, StartMethod method, std::string_view command,
               const std::vector<std::string>* given, const ChildChannels& ch) {
    if (!given && command.find('\0') != std::string_view::npos) return -EINVAL;
    switch (method) {
    case kStartShell: {
        // A plain program with plain words means the same to the shell as
        // started directly; anything else, and any failure to start it, goes
        // to the shell (which then reports it as the shell does).
        if (plain_command(command)) {
            std::vector<std::string> words = str_split_words_plain(command);
            pid_t pid = spawn(words[0].c_str(), true, words, ch);
            if (pid > 0) return pid;
        }
        return spawn("/bin/sh", false, {"/bin/sh", "-c", std::string(command)}, ch);
    }
    case kStartDirect:
    case kStartPathDirect: {
        std::vector<std::string> words = given ? *given : words_of(command);
        if (words.empty()) return -ENOENT;
        std::string path = words[0];
        return spawn(path.c_str(), method == kStartDirect, words, ch);
    }
    case kStartRexx: {
        // Only the interpreter's own executable: never a shell, never a
        // program of that name found along PATH.
        if (interp.own_executable.empty()) return -ENOENT;
        std::vector<std::string> words = given ? *given : words_of(command);
        words.insert(words.begin(), interp.own_executable);
        return spawn(interp.own_executable.c_str(), false, words, ch);
    }
    }
    return -EINVAL;
}

int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The signal mask to wait with while a command runs: the interrupts are
// blocked in between (CommandSignals) and let through only inside ppoll, so
// a signal cannot slip in between a test and the wait and be noticed late.
sigset_t g_wait_mask;
bool g_interrupts_blocked = false;
const sigset_t* wait_mask() { return g_interrupts_blocked ? &g_wait_mask : nullptr; }

int os_wait(Interpreter&, pid_t pid) {
    g_running_child = pid;
    int status = 0;
    int pidfd = g_interrupts_blocked ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    for (;;) {
        forward_pending(pid);
        pid_t r = ::waitpid(pid, &status, pidfd >= 0 ? WNOHANG : 0);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) {
            int e = errno;
            if (pidfd >= 0) ::close(pidfd);
            g_running_child = 0;
            return -e;
        }
        if (pidfd >= 0 && r == 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::ppoll(&p, 1, nullptr, wait_mask());
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    g_running_child = 0;
    return decode_status(status);
}

int os_make_pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0 ? 0 : -errno; }

int os_set_nonblocking(int fd) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0) return -errno;
    return 0;
}

void os_close(int fd) {
    if (fd >= 0) ::close(fd);
}

long os_read(int fd, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    }
}

long os_write(int fd, const char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    for (;;) {
        ssize_t n = ::write(fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    }
}

int os_poll(Interpreter&, WaitItem* items, int count, pid_t pid) {
    g_running_child = pid;
    pollfd fds[3];
    if (count > 3) count = 3;
    for (int i = 0; i < count; ++i) {
        fds[i].fd = items[i].fd;
        fds[i].events = items[i].writable ? POLLOUT : POLLIN;
        fds[i].revents = 0;
    }
    int r = ::ppoll(fds, static_cast<nfds_t>(count), nullptr, wait_mask());
    int e = errno;
    forward_pending(pid);
    if (r < 0 && e != EINTR) return -e;
    return 0;
}

void os_abandon(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

constexpr OsOperations kLinuxOperations = {
    os_start, os_wait, os_make_pipe, os_set_nonblocking, os_close, os_read, os_write, os_poll, os_abandon,
};

}  // namespace

const OsOperations& os_operations() { return kLinuxOperations; }

void os_startup(Interpreter& interp) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (n >= 0 && n != fd) {
            ::dup2(n, fd);
            ::close(n);
        }
    }
    interp.os_ops = const_cast<OsOperations*>(&kLinuxOperations);
}

struct CommandSignals::Saved {
    struct sigaction interrupt[3];
    struct sigaction pipe;
    sigset_t mask;
};

namespace {
constexpr int kInterrupts[3] = {SIGINT, SIGTERM, SIGHUP};
}

CommandSignals::CommandSignals() : saved_(new Saved) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = note_command_signal;
    sa.sa_flags = SA_SIGINFO;  // no SA_RESTART: a wait returns and passes the signal on
    sigemptyset(&sa.sa_mask);
    g_forward_signal = 0;
    for (int i = 0; i < 3; ++i) sigaction(kInterrupts[i], &sa, &saved_->interrupt[i]);
    struct sigaction ign;
    std::memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &saved_->pipe);
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (int sig : kInterrupts) sigaddset(&interrupts, sig);
    pthread_sigmask(SIG_BLOCK, &interrupts, &saved_->mask);
    g_wait_mask = saved_->mask;
    for (int sig : kInterrupts) sigdelset(&g_wait_mask, sig);
    g_interrupts_blocked = true;
}

CommandSignals::~CommandSignals() {
    // (a signal still pending is taken by this handler as the mask opens)
    g_interrupts_blocked = false;
    pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
    for (int i = 0; i < 3; ++i) sigaction(kInterrupts[i], &saved_->interrupt[i], nullptr);
    sigaction(SIGPIPE, &saved_->pipe, nullptr);
    g_forward_signal = 0;
    g_running_child = 0;
    delete saved_;
}
