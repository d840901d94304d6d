// Fuzz target: the STREAM command language and the positioning arguments.
// The input, cut at its first line feed, is a STREAM command and a position
// word ("=n", "+n", "-n", "<n"). Both are parsed; the command then runs
// through STREAM on a small file of mixed line ends, and the word moves that
// file's read position by characters and by lines. The interpreter runs in
// safe mode, so no command can create or change a file. After each step the
// positions must lie inside the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "bifs/functable.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "streams/commands.h"
#include "streams/positioning.h"
#include "streams/records.h"

namespace {

struct Raised {
    int number;
};

bool throw_raised(Interpreter&, const ErrorReport& r) { throw Raised{r.number}; }

constexpr std::string_view kFixture = "one\ntwo\r\nthree\rfour\n\nsix";

struct Setup {
    Interpreter* interp;
    std::string dir, file;
};
Setup* g_setup = nullptr;

void remove_fixture() {
    if (!g_setup) return;
    ::unlink(g_setup->file.c_str());
    ::rmdir(g_setup->dir.c_str());
}

Setup& setup() {
    static Setup s = [] {
        Setup r;
        r.interp = &interp_startup();
        r.interp->restricted = true;
        error_hooks().offer_condition = &throw_raised;
        char templ[] = "/tmp/tolmar-stream-fuzz-XXXXXX";
        if (!::mkdtemp(templ)) std::abort();
        r.dir = templ;
        r.file = r.dir + "/fixture.txt";
        std::FILE* f = std::fopen(r.file.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(kFixture.data(), 1, kFixture.size(), f);
        std::fclose(f);
        return r;
    }();
    if (!g_setup) {
        g_setup = &s;
        std::atexit(remove_fixture);
    }
    return s;
}

// The positions of the record lie inside the file.
void check(const StreamRecord* rec) {
    if (!rec) return;
    auto size = static_cast<std::int64_t>(kFixture.size());
    if (rec->read_pos > size || rec->read_pos < -1 || rec->write_pos > size + 1) std::abort();
    if (rec->read_line > static_cast<std::int64_t>(kFixture.size()) + 2) std::abort();
}

// A record whose ERROR state is cleared, so that the next step runs.
void reset(Interpreter& interp, const std::string& name) {
    if (StreamRecord* rec = stream_find(interp, name)) {
        stream_clear_error(interp, name);
        rec->flags &= ~(kStreamInError | kStreamQuietErrors);
    }
}

StrPtr stream_call(Interpreter& interp, const std::string& name, std::string_view option, std::string_view command) {
    StrPtr n = str_make(interp, name), o = str_make(interp, option), c = str_make(interp, command);
    ArgumentList args;
    args.push_borrowed(n.get());
    args.push_borrowed(o.get());
    args.push_borrowed(c.get());
    return bif_call(interp, *bif_find("STREAM"), args, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = setup();
    Interpreter& interp = *s.interp;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t cut = input.find('\n');
    std::string_view command = input.substr(0, cut);
    std::string_view word = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    try {
        (void)stream_parse_command(interp, command);
    } catch (const Raised&) {
    }
    try {
        StrPtr r = stream_call(interp, s.file, "C", command);
        if (r && r->view().size() > 4096) std::abort();
    } catch (const Raised&) {
    }
    check(stream_find(interp, s.file));
    reset(interp, s.file);

    int origin = 0;
    std::int64_t offset = 0;
    if (stream_parse_position(word, &origin, &offset)) {
        StreamRecord* rec = stream_open(interp, s.file, OPEN_READ);
        for (bool lines : {false, true}) {
            try {
                std::int64_t r = lines ? stream_seek_lines(interp, "STREAM", 3, *rec, kSeekRead, offset, origin)
                                       : stream_seek_chars(interp, "STREAM", 3, *rec, kSeekRead, offset, origin);
                if (r < -1) std::abort();
                check(rec);
                std::string_view line = stream_read_line_view(interp, *rec);
                if (line.size() > kFixture.size()) std::abort();
                check(rec);
            } catch (const Raised&) {
            }
            reset(interp, s.file);
        }
    }
    stream_close(interp, s.file);
    return 0;
}
