// The functions on the process's surroundings: files (QUALIFY, STATE),
// the passing of time (SLEEP) and the random-number generator (RANDOM).
#include "bifs/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/interp_state.h"

StrPtr bif_random(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 3);
    std::int64_t min = 0, max = 999;
    if (args.has(1)) {
        std::int32_t v = bif_nonnegative(interp, args, 1);
        if (args.count() >= 2) {
            min = v;
        } else {
            if (v > 100000) raise_error(interp, 40, 31, {args.name, v});
            max = v;
        }
    }
    if (args.has(2)) max = bif_nonnegative(interp, args, 2);
    if (args.has(3)) bif_random_seed(interp, static_cast<std::uint32_t>(bif_nonnegative(interp, args, 3)));
    if (min > max) raise_error(interp, 40, 33, {args.name, min, max});
    if (max - min > 100000) raise_error(interp, 40, 32, {args.name, min, max});
    std::int64_t r1 = bif_random_draw(interp), r2 = bif_random_draw(interp);
    return bif_int_string(interp, min + (r1 * 32767 + r2) % (max - min + 1));
}

// The absolute form of a file name, built lexically so that a file that does
// not exist yet is qualified too: the current directory in front of a
// relative name, "." and empty steps dropped, ".." taking the step before it
// away (never above "/"). Symbolic links are left as written.
StrPtr bif_qualify(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    const CountedString* name = args.get(1);
    // A name holding a NUL byte names no file.
    if (name->len == 0 || std::memchr(name->value, '\0', static_cast<std::size_t>(name->len)))
        return str_make(interp, name->view());
    std::string path;
    if (name->value[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd) return str_make(interp, name->view());
        path = cwd;
        std::free(cwd);
        path.push_back('/');
    }
    path.append(name->view());
    std::vector<std::string_view> steps;
    std::string_view rest(path);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view step = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    std::string full;
    for (std::string_view step : steps) {
        full.push_back('/');
        full.append(step);
    }
    if (full.empty()) full.push_back('/');
    return str_make(interp, full);
}

StrPtr bif_sleep(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    std::int32_t n = bif_nonnegative(interp, args, 1);
    struct timespec left{n, 0};
    // A signal (Ctrl-C) ends the sleep early; the clause loop then halts.
    while (nanosleep(&left, &left) != 0 && errno == EINTR && !g_noted_signal) {}
    return str_make(interp, "");
}

StrPtr bif_state(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    const CountedString* name = args.get(1);
    struct stat st;
    bool exists = name->len > 0 && !std::memchr(name->value, '\0', static_cast<std::size_t>(name->len)) &&
                  stat(std::string(name->view()).c_str(), &st) == 0;
    return str_make(interp, exists ? "0" : "1");
}
