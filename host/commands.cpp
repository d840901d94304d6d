// One host command with its redirections, through pipes and one poll loop.
#include "host/commands.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "bifs/functable.h"
#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/variables.h"
#include "queues/queues.h"
#include "streams/records.h"

namespace {

constexpr std::size_t kChunk = 65536;  // bytes fed or read at once

// How a channel moves its data.
enum Transfer {
    kNone,       // the interpreter's own standard handle
    kQueueIn,    // input: lines of a queue's top buffer (or of the private queue)
    kQueueOut,   // output: lines pushed or queued onto a queue
    kStemIn,     // input: elements 1 to count (or the private queue)
    kStemOut,    // output: elements next, next + 1, ...
    kStreamIn,   // input: the rest of a stream, as it is
    kStreamOut,  // output: written to a stream as it comes, not cut into lines
    kBytes,      // input: bytes read in advance
    kCapture,    // output: lines queued onto the caller's queue
    kSink,       // output: lines handed to the caller's function
};

struct Channel {
    Transfer how = kNone;
    bool fifo = true;
    bool append = false;
    QueueRecord* queue = nullptr;   // a queue it reads or fills (not owned)
    QueueRecord* priv = nullptr;    // input taken in advance (owned)
    std::string name;               // the stream, stem or queue name, resolved
    std::string element;            // stem name with room for the tail
    std::size_t stem_len = 0;
    VariableRecord* stem = nullptr; // the stem's record once known (a plain stem name)
    std::int64_t next = 1, count = 0;
    StreamRecord* stream = nullptr; // kStreamIn, kStreamOut
    int ours = -1;                  // our end of the pipe
    int theirs = -1;                // the command's end of the pipe
    std::string buf;                // input waiting to be written, or output not yet cut into lines
    std::size_t off = 0;
    bool input_done = false;
};

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
    return r;
}

// Everything one run holds; the destructor gives it all back, so an error
// raised at any point leaves no descriptor, child or queue behind.
struct Run {
    Interpreter& interp;
    const OsOperations& os;
    Channel in, out, err;
    bool err_shares_out = false;
    pid_t pid = -1;
    const CommandSetup& setup;

    Run(Interpreter& i, const CommandSetup& s) : interp(i), os(*i.os_ops), setup(s) {}
    ~Run() {
        for (Channel* c : {&in, &out, &err}) {
            if (c->ours >= 0) os.close(c->ours);
            if (c->theirs >= 0) os.close(c->theirs);
            queue_release_temp(interp, c->priv);
            redirect_reset(interp, c->stream);
        }
        if (pid > 0) os.abandon(pid);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // ---- Preparation ----

    std::string resolved_name(const RedirectionPart& p) {
        std::string_view written = p.name.view();
        if (p.target() == kTargetStem) return upper(written);
        if (p.name_form() == kNameSymbol && !written.empty()) {
            Value v = var_get_by_name(interp, written);
            IntText it;
            return std::string(val_text(v, it));
        }
        return std::string(written);
    }

    // The name of element `index` of the channel's stem.
    const std::string& element_name(Channel& c, std::int64_t index) {
        c.element.resize(c.stem_len);
        char digits[24];
        auto r = std::to_chars(digits, digits + sizeof digits, index);
        c.element.append(digits, r.ptr);
        return c.element;
    }

    // Element `index` of a stem is set and read through the stem's record
    // when the name is a plain stem; no REXX code runs while a command
    // does, so the record stays valid. Other names (a stem within a stem,
    // "A.B.") go by name.
    void set_stem(Channel& c, std::int64_t index, Value v) {
        if (!c.stem) c.stem = var_stem_record(interp, c.name, true);
        if (c.stem) var_stem_set(c.stem, index, std::move(v));
        else var_set_by_name(interp, element_name(c, index), std::move(v));
    }

    Value get_stem(Channel& c, std::int64_t index) {
        if (!c.stem) c.stem = var_stem_record(interp, c.name, false);
        if (c.stem)
            if (const Value* v = var_stem_find(c.stem, index)) return *v;
        return var_get_by_name(interp, element_name(c, index));
    }

    std::int64_t stem_count(Channel& c) {
        Value v = get_stem(c, 0);
        IntText it;
        std::string_view text = val_text(v, it);
        std::int32_t n = 0;
        if (bif_parse_whole(interp, text, &n) != kWholeOk || n < 0) raise_error(interp, 54, 1, {element_name(c, 0), text});
        return n;
    }

    // Opens one part. Returns 0, or minus an error number when its stream
    // cannot be opened.
    int open_part(Channel& c, const RedirectionPart* p, bool input, bool is_error, unsigned override_kind,
                  bool force_replace = false) {
        PartTarget target = p ? p->target() : kTargetNormal;
        c.append = p && p->append() && !force_replace;
        if (override_kind) {
            // A queue marker: the current queue, lines added to what is there.
            c.queue = queue_current(interp);
            c.fifo = override_kind == kTargetFifo;
            c.how = input ? kQueueIn : kQueueOut;
            c.append = true;
            return 0;
        }
        if (target != kTargetNormal) c.name = resolved_name(*p);
        switch (target) {
        case kTargetNormal: return 0;
        case kTargetStem:
            c.element = c.name;
            c.stem_len = c.name.size();
            if (input) {
                c.how = kStemIn;
                c.count = stem_count(c);
                c.next = 1;
            } else {
                c.how = kStemOut;
                if (c.append) {
                    c.count = stem_count(c);
                    c.next = c.count + 1;
                } else {
                    c.count = 0;
                    c.next = 1;
                    set_stem(c, 0, Value::of_int(0));
                }
            }
            return 0;
        case kTargetStream: {
            // (an error part writing to the output's stream is not opened)
            StrPtr name = str_make(interp, c.name);
            c.stream = redirect_open(interp, c.name.empty() ? nullptr : name.get(),
                                     input ? 'r' : c.append ? 'A' : 'R', is_error);
            c.how = input ? kStreamIn : kStreamOut;
            return 0;
        }
        case kTargetLifo:
        case kTargetFifo: {
            c.fifo = target == kTargetFifo;
            c.queue = queue_open_redirect(interp, c.name, input ? 'r' : c.append ? 'A' : 'R');
            if (!c.queue) raise_error(interp, 94, 109, {c.name});
            c.how = input ? kQueueIn : kQueueOut;
            return 0;
        }
        }
        return 0;
    }

    // Reads the whole input stream now (it is also the output or error
    // stream: the command reads the old contents).
    void read_stream_in_advance(Channel& c) {
        std::string data;
        for (;;) {
            StrPtr piece = redirect_transfer(interp, c.stream, nullptr);
            if (!piece || piece->len == 0) break;
            data.append(piece.view());
        }
        redirect_reset(interp, c.stream);
        c.stream = nullptr;
        c.how = kBytes;
        c.buf = std::move(data);
    }

    // Which STREAM parts name the same stream (as the stream layer shows
    // their names). Bits: 1 input = output, 2 input = error, 4 error = output.
    unsigned shared_streams(bool in_s, bool out_s, bool err_s) {
        if (in_s + out_s + err_s < 2) return 0;
        const RedirectionPart* parts[3] = {setup.input, setup.output, setup.error};
        bool is[3] = {in_s, out_s, err_s};
        std::string names[3];
        for (int i = 0; i < 3; ++i) {
            if (!is[i]) continue;
            std::string n = resolved_name(*parts[i]);
            StrPtr name = str_make(interp, n);
            names[i] = std::string(redirect_name(interp, n.empty() ? nullptr : name.get(), i).view());
        }
        unsigned bits = 0;
        if (in_s && out_s && names[0] == names[1]) bits |= 1;
        if (in_s && err_s && names[0] == names[2]) bits |= 2;
        if (out_s && err_s && names[1] == names[2]) bits |= 4;
        return bits;
    }

    int prepare() {
        const unsigned m = setup.marks;
        const unsigned output_marks = kMarkOutputLifo | kMarkOutputFifo | kMarkCapture;
        auto is_stream = [](const RedirectionPart* p) { return p && p->target() == kTargetStream; };
        bool in_s = is_stream(setup.input) && !(m & kMarkInputQueue);
        bool out_s = is_stream(setup.output) && !(m & output_marks) && !setup.sink;
        bool err_s = is_stream(setup.error);
        unsigned shared = shared_streams(in_s, out_s, err_s);
        int rc = open_part(in, setup.input, true, false, (m & kMarkInputQueue) ? kTargetFifo : 0);
        if (rc) return rc;
        if ((shared & 3) && in.how == kStreamIn) read_stream_in_advance(in);
        if (setup.sink) {
            out.how = kSink;
        } else if (m & kMarkCapture) {
            out.how = kCapture;
            out.queue = setup.capture;
        } else {
            unsigned over = (m & kMarkOutputLifo) ? kTargetLifo : (m & kMarkOutputFifo) ? kTargetFifo : 0;
            // The error writing to the output's stream: one pipe for both, so
            // their lines keep the order the command wrote them in; a REPLACE
            // error makes the output REPLACE too.
            bool replace = false;
            if (shared & 4) {
                err_shares_out = true;
                replace = !setup.error->append();
            }
            if ((rc = open_part(out, setup.output, false, false, over, replace))) return rc;
        }
        if (!err_shares_out && (rc = open_part(err, setup.error, false, true, 0))) return rc;
        return finish_sharing();
    }

    int finish_sharing() {
        // Stems: output and error the same stem.
        if (!err_shares_out && out.how == kStemOut && err.how == kStemOut && out.name == err.name) {
            err_shares_out = true;
            if (!err.append) {
                out.count = 0;
                out.next = 1;
            }
            err = Channel();
        }
        // Queues: output and error the same queue.
        if (!err_shares_out && out.how == kQueueOut && err.how == kQueueOut && queue_same(out.queue, err.queue)) {
            err_shares_out = true;
            if (!err.append) out.append = false;
            err = Channel();
        }
        // Input read from the stem or queue that the output or error fills:
        // taken in advance.
        if (in.how == kStemIn && ((out.how == kStemOut && out.name == in.name) ||
                                  (err.how == kStemOut && err.name == in.name))) {
            in.priv = queue_temp(interp);
            for (std::int64_t i = 1; i <= in.count; ++i) {
                Value v = get_stem(in, i);
                queue_put(interp, *in.priv, val_to_str(interp, v), true);
            }
        }
        std::uint32_t options = interp.frame ? interp.frame->options : 0;
        if (in.how == kQueueIn && !opt_is_set(options, OPT_FLUSHSTACK) &&
            ((out.how == kQueueOut && queue_same(out.queue, in.queue)) ||
             (err.how == kQueueOut && queue_same(err.queue, in.queue))))
            in.priv = queue_take_top(interp, *in.queue);
        if (out.how == kQueueOut && !out.append) queue_clear_top(interp, *out.queue);
        if (err.how == kQueueOut && !err.append) queue_clear_top(interp, *err.queue);
        if (err_shares_out && out.how == kStemOut) {
            // (REPLACE: element 0 is 0 before the command runs)
            if (out.next == 1) set_stem(out, 0, Value::of_int(0));
        }
        return 0;
    }

    // ---- Channels ----

    void make_pipe(Channel& c, bool input, const char* which) {
        int fds[2];
        int rc = os.make_pipe(fds);
        if (rc < 0) raise_error(interp, 48, 920, {"creating redirection", which, std::strerror(-rc)});
        c.ours = input ? fds[1] : fds[0];
        c.theirs = input ? fds[0] : fds[1];
        os.set_nonblocking(c.ours);
    }

    ChildChannels channels() {
        ChildChannels ch;
        if (in.how != kNone) { make_pipe(in, true, "for input"); ch.in = in.theirs; }
        if (out.how != kNone) { make_pipe(out, false, "for output"); ch.out = out.theirs; }
        if (err_shares_out) ch.err = ch.out >= 0 ? ch.out : 1;
        else if (err.how != kNone) { make_pipe(err, false, "for error"); ch.err = err.theirs; }
        return ch;
    }

    // ---- Feeding ----

    // Refills the input buffer with the next lines; false when there are none.
    bool fill_input() {
        in.buf.clear();
        in.off = 0;
        if (in.input_done) return false;
        if (in.how == kBytes) {
            in.input_done = true;
            return false;
        }
        if (in.how == kStreamIn) {
            // (pieces as the stream gives them; no stream: nothing)
            while (in.buf.size() < kChunk) {
                StrPtr piece = redirect_transfer(interp, in.stream, nullptr);
                if (!piece || piece->len == 0) {
                    in.input_done = true;
                    break;
                }
                in.buf.append(piece.view());
            }
            return !in.buf.empty();
        }
        while (in.buf.size() < kChunk) {
            StrPtr line;
            if (in.priv) {
                line = queue_get(interp, *in.priv);
            } else if (in.how == kQueueIn) {
                line = queue_get(interp, *in.queue);
            } else if (in.next <= in.count) {
                Value v = get_stem(in, in.next++);
                IntText it;
                in.buf.append(val_text(v, it));
                in.buf.push_back('\n');
                continue;
            }
            if (!line) {
                in.input_done = true;
                break;
            }
            in.buf.append(line.view());
            in.buf.push_back('\n');
        }
        return !in.buf.empty();
    }

    // Writes what it can; false when the input is finished (or the command
    // stopped reading). Registers the descriptor when the pipe is full.
    bool feed(WaitItem* items, int& k) {
        for (;;) {
            if (in.off == in.buf.size() && !fill_input()) return false;
            long w = os.write(in.ours, in.buf.data() + in.off, in.buf.size() - in.off);
            if (w > 0) {
                in.off += static_cast<std::size_t>(w);
                continue;
            }
            if (w == -EAGAIN) {
                items[k++] = {in.ours, true};
                return true;
            }
            return false;  // broken pipe: the command reads no more
        }
    }

    // ---- Collecting ----

    void deliver(Channel& c, std::string_view line) {
        switch (c.how) {
        case kQueueOut: queue_put(interp, *c.queue, str_make(interp, line), c.fifo); break;
        case kCapture: queue_put(interp, *c.queue, str_make(interp, line), true); break;
        case kSink: setup.sink(interp, setup.context, line); break;
        case kStemOut: {
            std::int64_t n = c.next++;
            set_stem(c, n, val_make(interp, line));
            set_stem(c, 0, Value::of_int(n));
            break;
        }
        default: break;
        }
    }

    // Cuts the collected bytes into lines: a line ends at LF, CR, CR LF or
    // LF CR; an end byte at the very end waits for its partner unless final.
    void crop(Channel& c, bool final) {
        const char* p = c.buf.data();
        std::size_t n = c.buf.size(), pos = 0;
        while (pos < n) {
            const char* s = p + pos;
            std::size_t left = n - pos;
            const char* lf = static_cast<const char*>(std::memchr(s, '\n', left));
            const char* cr = static_cast<const char*>(std::memchr(s, '\r', lf ? static_cast<std::size_t>(lf - s) : left));
            const char* end = cr ? cr : lf;
            if (!end) {
                if (final) {
                    deliver(c, std::string_view(s, left));
                    pos = n;
                }
                break;
            }
            std::size_t len = static_cast<std::size_t>(end - s);
            std::size_t term = 1;
            if (len + 1 < left) {
                char other = *end == '\r' ? '\n' : '\r';
                if (s[len + 1] == other) term = 2;
            } else if (!final) {
                break;
            }
            deliver(c, std::string_view(s, len));
            pos += len + term;
        }
        c.buf.erase(0, pos);
    }

    // Reads what is there; false at the end of the data.
    bool drain(Channel& c, WaitItem* items, int& k) {
        char chunk[kChunk];
        for (int rounds = 0; rounds < 16; ++rounds) {
            long r = os.read(c.ours, chunk, sizeof chunk);
            if (r > 0) {
                if (c.how == kStreamOut) {
                    // Streams take the bytes as they come.
                    StrPtr data = str_make(interp, std::string_view(chunk, static_cast<std::size_t>(r)));
                    redirect_transfer(interp, c.stream, data.get());
                    continue;
                }
                c.buf.append(chunk, static_cast<std::size_t>(r));
                crop(c, false);
                continue;
            }
            if (r == -EAGAIN) {
                items[k++] = {c.ours, false};
                return true;
            }
            return false;
        }
        return true;  // (more may be there: the next pass reads on)
    }

    // After the command: a failure while writing a stream becomes its ERROR
    // state and NOTREADY; the streams used are made ready for the program.
    void finish_streams() {
        StreamRecord* used[3] = {in.stream, out.stream, err.stream};
        in.stream = out.stream = err.stream = nullptr;
        for (StreamRecord* r : {used[1], used[2]}) redirect_finish(interp, r);
        for (StreamRecord* r : used) redirect_reset(interp, r);
    }

    int execute(std::string_view command) {
        stream_swap_out_all(interp);  // the command sees every line written so far
        std::fflush(stdout);
        std::fflush(stderr);
        int rc = prepare();
        if (rc) return rc;
        ChildChannels ch = channels();
        CommandSignals signals;
        pid = os.start(interp, setup.start, command, setup.argv, ch);
        if (pid < 0) {
            int e = pid;
            pid = -1;
            return e;
        }
        for (Channel* c : {&in, &out, &err}) {
            if (c->theirs >= 0) os.close(c->theirs);
            c->theirs = -1;
        }
        bool pending_more = false;
        while (in.ours >= 0 || out.ours >= 0 || err.ours >= 0) {
            WaitItem items[3];
            int k = 0;
            pending_more = false;
            if (in.ours >= 0 && !feed(items, k)) {
                os.close(in.ours);
                in.ours = -1;
            }
            for (Channel* c : {&out, &err}) {
                if (c->ours < 0) continue;
                int before = k;
                if (!drain(*c, items, k)) {
                    os.close(c->ours);
                    c->ours = -1;
                } else if (k == before) {
                    pending_more = true;
                }
            }
            if (k > 0 && !pending_more) os.poll(interp, items, k, pid);
        }
        for (Channel* c : {&out, &err})
            if (!c->buf.empty()) crop(*c, true);
        // What the command did not read of a queue stays unread no longer.
        if (in.how == kQueueIn && !in.priv) queue_clear_top(interp, *in.queue);
        int status = os.wait(interp, pid);
        pid = -1;
        finish_streams();
        return status;
    }
};

}  // namespace

int run_command(Interpreter& interp, std::string_view command, const CommandSetup& setup) {
    if (!interp.os_ops) os_startup(interp);
    Run run(interp, setup);
    return run.execute(command);
}

// The command runner keeps nothing from one command to the next: every run
// holds its own channels.
struct ShellState {};
template <>
void Owned<ShellState>::operator()(ShellState* p) const { delete p; }
void shell_init(Interpreter&) {}
