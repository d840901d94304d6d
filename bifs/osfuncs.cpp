// The operating-system functions.
#include "bifs/osfuncs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <crypt.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "core/error.h"
#include "streams/records.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/external.h"
#include "engine/variables.h"
#include "host/environments.h"
#include "queues/queues.h"


namespace {

using Bytes = std::string_view;

StrPtr make(Interpreter& interp, Bytes s) { return str_make(interp, s.data(), static_cast<std::int64_t>(s.size())); }

// Functions that reach outside the interpreter are refused in safe mode.
void refuse_in_safe_mode(Interpreter& interp, const ArgumentList& args) {
    if (interp.restricted) raise_error(interp, 95, 1, {args.name});
}

bool has_nul(Bytes s) { return s.find('\0') != Bytes::npos; }

// A whole number in [low, high], else 40.0.
std::int32_t ranged(Interpreter& interp, const ArgumentList& args, int i, std::int32_t low, std::int32_t high) {
    std::int32_t v = 0;
    if (bif_parse_whole(interp, args.view(i), &v) != kWholeOk || v < low || v > high) raise_error(interp, 40, 0);
    return v;
}

bool change_directory(Bytes dir) {
    if (has_nul(dir)) return false;
    external_search_inputs_changed();
    return chdir(std::string(dir).c_str()) == 0;
}

std::string current_directory() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE || buf.size() > (std::size_t{1} << 20)) return ".";
        buf.resize(buf.size() * 2);
    }
}

// ---- POPEN's output ----

// Collects the output lines of POPEN's command, in order.
void collect_line(Interpreter&, void* context, std::string_view line) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

}  // namespace

StrPtr bif_beep(Interpreter& interp, const ArgumentList& args) {
    refuse_in_safe_mode(interp, args);
    bif_check_count(interp, args, 1, 2);
    ranged(interp, args, 1, 37, 32767);
    if (args.has(2)) ranged(interp, args, 2, 1, 60000);
    // One BEL on the terminal, when there is one; never a file.
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t ignored = write(fd, "\a", 1);
        (void)ignored;
        close(fd);
    }
    return str_make(interp, "", 0);
}

StrPtr bif_cd(Interpreter& interp, const ArgumentList& args) {
    refuse_in_safe_mode(interp, args);
    bif_check_count(interp, args, 1, 1);
    return str_make(interp, change_directory(args.view(1)) ? "0" : "1");
}

StrPtr bif_crypt(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 2);
    Bytes salt = args.view(2);
    for (char c : salt) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '/';
        if (!ok) raise_error(interp, 40, 914, {args.name, 2, "A-Za-z0-9./", Bytes(&c, 1)});
    }
    Bytes key = args.view(1);
    if (has_nul(key)) raise_error(interp, 40, 0);
    std::string k(key), s(salt);
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    errno = 0;
    const char* hash = crypt_r(k.c_str(), s.c_str(), &data);
    // Failure is an error: the text itself is never handed back.
    if (!hash || hash[0] == '*' || hash[0] == '\0')
        raise_error(interp, 48, 1, {errno ? std::strerror(errno) : "crypt: invalid salt"});
    return str_from_c(interp, hash);
}

StrPtr bif_directory(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    if (args.has(1)) {
        refuse_in_safe_mode(interp, args);
        if (!change_directory(args.view(1))) return str_make(interp, "", 0);
    }
    return make(interp, current_directory());
}

StrPtr bif_filespec(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 2);
    char option = bif_option(interp, args, 1, "DNP");
    Bytes name = args.view(2);
    std::size_t slash = name.rfind('/');
    std::size_t cut = slash == Bytes::npos ? 0 : slash + 1;
    switch (option) {
    case 'D': return str_make(interp, "", 0);
    case 'P': return make(interp, name.substr(0, cut));
    default: return make(interp, name.substr(cut));
    }
}

StrPtr bif_fork(Interpreter& interp, const ArgumentList& args) {
    refuse_in_safe_mode(interp, args);
    bif_check_count(interp, args, 0, 0);
    // Output waiting in buffers would otherwise be written by both processes.
    stream_flush_all(interp);
    std::fflush(nullptr);
    return bif_int_string(interp, fork());
}

StrPtr bif_getenv(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes name = args.view(1);
    const char* v = has_nul(name) ? nullptr : std::getenv(std::string(name).c_str());
    return str_from_c(interp, v ? v : "");
}

StrPtr bif_getpath(Interpreter& interp, const ArgumentList&) { return str_make(interp, "", 0); }

StrPtr bif_getpid(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, getpid());
}

StrPtr bif_gettid(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return bif_int_string(interp, interp.thread_number);
}

StrPtr bif_popen(Interpreter& interp, const ArgumentList& args) {
    refuse_in_safe_mode(interp, args);
    bif_check_count(interp, args, 1, 2);
    Bytes command = args.view(1);
    // The command goes to the level's ADDRESS environment like a command
    // clause (RC, tracing, ERROR and FAILURE as for one); its output lines
    // come back here whatever queue is current.
    std::vector<std::string> lines;
    std::string_view environment = interp.frame && interp.frame->environment ? interp.frame->environment->view()
                                                                             : std::string_view("SYSTEM");
    int rc = perform_command_capture(interp, command, environment, interp.current_node, collect_line, &lines);
    if (args.has(2)) {
        std::string stem(args.view(2));
        for (char& c : stem) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
        if (stem.empty() || stem.back() != '.') stem.push_back('.');
        std::string name;
        auto assign = [&](std::size_t i, Bytes text) {
            name.assign(stem);
            name.append(std::to_string(i));
            var_set_by_name(interp, name, val_make(interp, text));
        };
        assign(0, std::to_string(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) assign(i + 1, lines[i]);
    } else {
        // Without a stem the lines are pushed onto the current queue, the
        // last line on top.
        for (const std::string& line : lines) queue_push(interp, make(interp, line));
    }
    return bif_int_string(interp, rc);
}

StrPtr bif_putenv(Interpreter& interp, const ArgumentList& args) {
    refuse_in_safe_mode(interp, args);
    bif_check_count(interp, args, 1, 1);
    Bytes text = args.view(1);
    std::size_t eq = text.find('=');
    Bytes name = text.substr(0, eq);
    if (name.empty() || has_nul(text)) raise_error(interp, 40, 0);
    std::string key(name);
    const char* old = std::getenv(key.c_str());
    StrPtr result = str_from_c(interp, old ? old : "");
    if (eq == Bytes::npos) unsetenv(key.c_str());
    else setenv(key.c_str(), std::string(text.substr(eq + 1)).c_str(), 1);
    external_search_inputs_changed();
    return result;
}

StrPtr bif_uname(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    char option = bif_option_or(interp, args, 1, "ASMNRV", "", 'A');
    struct utsname u;
    if (uname(&u) != 0) raise_error(interp, 48, 1, {std::strerror(errno)});
    switch (option) {
    case 'S': return str_from_c(interp, u.sysname);
    case 'N': return str_from_c(interp, u.nodename);
    case 'R': return str_from_c(interp, u.release);
    case 'V': return str_from_c(interp, u.version);
    case 'M': return str_from_c(interp, u.machine);
    default: break;
    }
    std::string all = std::string(u.sysname) + ' ' + u.nodename + ' ' + u.release + ' ' + u.version + ' ' + u.machine;
    return make(interp, all);
}

StrPtr bif_unixerror(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    std::int32_t n = bif_whole(interp, args, 1, 12);
    char buf[256];
    const char* text = strerror_r(n, buf, sizeof buf);
    return str_from_c(interp, text ? text : "");
}

StrPtr bif_userid(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    // A user without an entry in the user database has no login name.
    std::vector<char> buf(16384);
    struct passwd pw;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name)
        return str_make(interp, "", 0);
    return str_from_c(interp, found->pw_name);
}
