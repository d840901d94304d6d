// The data queues: slots, buffers, lines, and the operations on them.
#include "queues/queues.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/memory.h"
#include "engine/clauses.h"
#include "streams/records.h"

// Holds an interpreter's line queues in a fixed array of slots, where slot 0 is the session queue
// and the others are named or temporary queues. A queue is a stack of buffers, each with a linked
// list of lines, and new lines go into the top buffer at either end. Pulling takes the first line
// of the top buffer, discards emptied buffers on the way down and falls back to standard input.
// Every change must keep a buffer's count and the queue's total in step. queue_init has to run
// before anything else, while the session queue's name is made on first use.
struct QueuesState {
    // Points into slots below, so this record must not be moved or copied once queue_init has set
    // it.
    QueueRecord* current = nullptr;
    QueueRecord slots[kQueueSlots];
    StrPtr current_name;          // what RXQUEUE "G" answers
    // Not set back by queue_reset, so generated names go on counting.
    int name_counter = 0;         // for generated names
};

// Defined here because delete needs the complete type, and QueuesState is complete only in this
// source file.
template <>
void Owned<QueuesState>::operator()(QueuesState* p) const { delete p; }

namespace {

QueuesState& qs(Interpreter& interp) { return *interp.queues; }

// ---- Lines and buffers ----

QueueLine* new_line(Interpreter& interp, StrPtr text) {
    // Lines live in raw chunks, so no destructor runs for them. The chunk takes over the string
    // released from text, and free_lines or unlink_first has to give it back.
    auto* l = static_cast<QueueLine*>(get_chunk(interp, sizeof(QueueLine)));
    l->next = nullptr;
    l->line = text.release();
    return l;
}

void free_lines(Interpreter& interp, QueueLine* l) {
    while (l) {
        // Read before the chunk is given back, since l is gone afterwards.
        QueueLine* next = l->next;
        give_string(interp, l->line);
        give_chunk(interp, l);
        l = next;
    }
}

// Buffer 0 of a queue that has no buffer.
QueueBuffer& ensure_buffer(Interpreter& interp, QueueRecord& q) {
    // A queue starts with no buffer at all and can lose its last one in a pull, so code that needs
    // a top buffer comes through here first.
    if (!q.top) {
        auto* b = static_cast<QueueBuffer*>(get_chunk(interp, sizeof(QueueBuffer)));
        *b = QueueBuffer{nullptr, nullptr, nullptr, nullptr, 0};
        q.top = q.bottom = b;
        q.buffers = 1;
    }
    return *q.top;
}

// Removes the top buffer (its lines first): the next older becomes the top.
void pop_buffer(Interpreter& interp, QueueRecord& q) {
    // The queue must have a buffer. After the last one goes, top and bottom are both null and the
    // count is 0, the state ensure_buffer starts from.
    QueueBuffer* b = q.top;
    free_lines(interp, b->first);
    q.total -= b->count;
    q.top = b->older;
    if (q.top) q.top->newer = nullptr;
    else q.bottom = nullptr;
    --q.buffers;
    give_chunk(interp, b);
}

// Keeps first and last null together or set together. An appended line ends the list because
// new_line left its next null. Only the buffer's own count changes here; the caller adds to the
// queue's total.
void link_line(QueueBuffer& b, QueueLine* l, bool fifo) {
    if (!b.first) {
        b.first = b.last = l;
    } else if (fifo) {
        b.last->next = l;
        b.last = l;
    } else {
        l->next = b.first;
        b.first = l;
    }
    ++b.count;
}

// The buffer must hold a line and belong to q, as both counts drop by one. The string's ownership
// passes to the result before the chunk is given back.
StrPtr unlink_first(Interpreter& interp, QueueRecord& q, QueueBuffer& b) {
    QueueLine* l = b.first;
    b.first = l->next;
    if (!b.first) b.last = nullptr;
    --b.count;
    --q.total;
    StrPtr s(l->line);
    give_chunk(interp, l);
    return s;
}

void empty_queue(Interpreter& interp, QueueRecord& q) {
    while (q.top) pop_buffer(interp, q);
    q.total = 0;
}

// ---- Slots and names ----

void ensure_session_name(Interpreter& interp) {
    // Slot 0 is named first because the current queue may be slot 0, whose name the next step
    // copies.
    QueuesState& s = qs(interp);
    if (!s.slots[0].name) s.slots[0].name = str_make(interp, "SESSION");
    if (!s.current_name) s.current_name = str_dup(interp, *s.current->name);
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && mem_cmp_ci(a.data(), b.data(), a.size()) == 0;
}

StrPtr upper_copy(Interpreter& interp, std::string_view name) {
    StrPtr s = str_make(interp, name);
    str_upper(*s);
    return s;
}

// Skips slot 0, which is reserved for the session queue, and raises error 5 when the rest are
// taken. The slot still counts as free on return, so the caller must set its kind before another
// slot is asked for.
QueueRecord& alloc_slot(Interpreter& interp) {
    QueuesState& s = qs(interp);
    for (int i = 1; i < kQueueSlots; ++i)
        if (s.slots[i].kind == kQueueFree) return s.slots[i];
    raise_error(interp, 5, 0);
}

// The slot stays in the array for reuse, so a pointer to it may later show another queue. If it
// was the current queue, the caller must choose a new one.
void free_slot(Interpreter& interp, QueueRecord& q) {
    empty_queue(interp, q);
    q.name.reset();
    q.in_use = false;
    q.kind = kQueueFree;
}

QueueRecord& new_named(Interpreter& interp, std::string_view name, bool in_use) {
    QueueRecord& q = alloc_slot(interp);
    q.kind = kQueueNamed;
    q.name = upper_copy(interp, name);
    q.in_use = in_use;
    q.total = 0;
    return q;
}

// The queue an operation acts on: the named one, the current one, or null.
QueueRecord* target(Interpreter& interp, std::optional<std::string_view> name) {
    ensure_session_name(interp);
    if (!name) return qs(interp).current;
    return queue_find(interp, *name);
}

// The counter moves on at each try, so a name that some queue already has is passed over and the
// loop goes on to the next number.
StrPtr generated_name(Interpreter& interp) {
    QueuesState& s = qs(interp);
    for (;;) {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "S%d-%ld-%d", static_cast<int>(getpid()),
                              static_cast<long>(interp.thread_number), s.name_counter++);
        std::string_view v(buf, static_cast<std::size_t>(n));
        if (!queue_find(interp, v)) return str_make(interp, v);
    }
}

// The line read from standard input when the queue is empty.
StrPtr read_input_line(Interpreter& interp) { return read_default_line(interp); }

}  // namespace

void queue_init(Interpreter& interp) {
    if (interp.queues) return;
    interp.queues.reset(new QueuesState());
    QueuesState& s = qs(interp);
    s.slots[0].kind = kQueueSession;
    s.slots[0].in_use = true;
    s.current = &s.slots[0];
}

// Slot 0 loses its lines but keeps its kind and name. The current queue goes back to it because
// the slot it pointed to may just have been freed; ensure_session_name then makes the current name
// again.
void queue_reset(Interpreter& interp) {
    QueuesState& s = qs(interp);
    for (int i = 0; i < kQueueSlots; ++i) {
        if (i == 0) empty_queue(interp, s.slots[0]);
        else if (s.slots[i].kind != kQueueFree) free_slot(interp, s.slots[i]);
    }
    s.current = &s.slots[0];
    s.current_name.reset();
}

// Temporary and free slots are left out before the names are compared, as they have no name. Case
// is ignored.
QueueRecord* queue_find(Interpreter& interp, std::string_view name) {
    ensure_session_name(interp);
    QueuesState& s = qs(interp);
    for (QueueRecord& q : s.slots)
        if ((q.kind == kQueueSession || q.kind == kQueueNamed) && same_name(q.name.view(), name)) return &q;
    return nullptr;
}

QueueRecord* queue_current(Interpreter& interp) {
    ensure_session_name(interp);
    return qs(interp).current;
}

int queue_push(Interpreter& interp, StrPtr line, std::optional<std::string_view> name) {
    QueueRecord* q = target(interp, name);
    if (!q) return 9;
    queue_put(interp, *q, std::move(line), false);
    return 0;
}

int queue_queue(Interpreter& interp, StrPtr line, std::optional<std::string_view> name) {
    QueueRecord* q = target(interp, name);
    if (!q) return 9;
    queue_put(interp, *q, std::move(line), true);
    return 0;
}

// An unknown queue gives code 9 and an empty string, without reading input. Code 0 does not tell
// whether the line came from the queue or from standard input.
StrPtr queue_pull(Interpreter& interp, std::optional<std::string_view> name, int* code) {
    QueueRecord* q = target(interp, name);
    if (!q) {
        if (code) *code = 9;
        return str_make(interp, std::string_view());
    }
    if (code) *code = 0;
    while (q->top) {
        QueueBuffer& b = *q->top;
        if (b.first) return unlink_first(interp, *q, b);
        // Without this the loop would not end, because the empty buffer is kept and would be
        // looked at again.
        if (q->kind == kQueueTemporary) break;  // (its one buffer stays)
        pop_buffer(interp, *q);
    }
    return read_input_line(interp);
}

// Pulls from the current queue as queue_pull does, but returns a view. A queued line is owned by
// keep, so the caller must hold keep for as long as it uses the view.
std::string_view queue_pull_view(Interpreter& interp, StrPtr& keep) {
    QueueRecord* q = target(interp, std::nullopt);
    while (q && q->top) {
        QueueBuffer& b = *q->top;
        if (b.first) {
            keep = unlink_first(interp, *q, b);
            return keep.view();
        }
        if (q->kind == kQueueTemporary) break;  // (its one buffer stays)
        pop_buffer(interp, *q);
    }
    if (!q) {
        keep = queue_pull(interp);
        return keep.view();
    }
    return read_default_line_view(interp);
}

// An unknown queue answers -9, which cannot be mistaken for a number of lines.
std::int64_t queue_count(Interpreter& interp, std::optional<std::string_view> name) {
    QueueRecord* q = target(interp, name);
    return q ? q->total : -9;
}

std::int32_t queue_makebuf(Interpreter& interp) {
    QueueRecord& q = *queue_current(interp);
    // Buffer 0 must exist first, so the first buffer made on an empty queue is number 1.
    ensure_buffer(interp, q);
    auto* b = static_cast<QueueBuffer*>(get_chunk(interp, sizeof(QueueBuffer)));
    *b = QueueBuffer{nullptr, q.top, nullptr, nullptr, 0};
    q.top->newer = b;
    q.top = b;
    // The old count is the new buffer's number, since numbering starts at 0.
    return q.buffers++;
}

std::int32_t queue_dropbuf(Interpreter& interp, std::int64_t n) {
    QueueRecord& q = *queue_current(interp);
    ensure_buffer(interp, q);
    // A negative number counts from the top: with buffers 0, 1 and 2, -1 becomes 2, so only the
    // top buffer goes and the result is 1, the number of the new top. -4 becomes -1 and is refused
    // with -2.
    if (n < 0) n += q.buffers;
    if (n < 0 || n >= q.buffers) return -2;
    // Buffer n and everything above it go; buffer 0 stays, emptied.
    std::int64_t keep = n == 0 ? 1 : n;
    while (q.buffers > keep) pop_buffer(interp, q);
    if (n == 0) {
        QueueBuffer& b = *q.top;
        free_lines(interp, b.first);
        q.total -= b.count;
        b.first = b.last = nullptr;
        b.count = 0;
    }
    return q.buffers - 1;
}

void queue_dump(Interpreter& interp) {
    std::FILE* out = interp.diagnostic;
    if (!out) return;
    QueueRecord& q = *queue_current(interp);
    std::string text;
    std::string_view name = qs(interp).current_name.view();
    text.append("==> Name: ").append(name).append("\n");
    text.append("==> Lines: ").append(std::to_string(q.total)).append("\n");
    // Buffers carry no number of their own; it is counted down from the top, so the last one
    // printed is 0.
    std::int32_t number = q.buffers - 1;
    for (QueueBuffer* b = q.top; b; b = b->older, --number) {
        text.append("==> Buffer: ").append(std::to_string(number)).append("\n");
        for (QueueLine* l = b->first; l; l = l->next) {
            text.push_back('"');
            for (char c : l->line->view())
                text.push_back(char_is(kCharPrint, static_cast<unsigned char>(c)) ? c : '?');
            text.append("\"\n");
        }
    }
    text.append("==> End of Stack\n");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

// A queue that exists but is not in use, such as one made by queue_set_current, is claimed with
// the lines it already holds. The session queue's name raises error 94.99. The caller gets its own
// copy of the name and must use that, since it may differ from the one asked for.
StrPtr queue_create(Interpreter& interp, std::optional<std::string_view> name) {
    ensure_session_name(interp);
    if (name && !name->empty()) {
        if (QueueRecord* q = queue_find(interp, *name)) {
            if (q->kind == kQueueSession) raise_error(interp, 94, 99, {0, "Getting queue from stack"});
            if (!q->in_use) {
                q->in_use = true;
                return str_dup(interp, *q->name);
            }
            // (in use: a queue of a generated name instead)
        } else {
            return str_dup(interp, *new_named(interp, *name, true).name);
        }
    }
    StrPtr generated = generated_name(interp);
    return str_dup(interp, *new_named(interp, generated.view(), true).name);
}

int queue_delete(Interpreter& interp, std::string_view name) {
    if (name.empty()) return 9;
    QueueRecord* q = queue_find(interp, name);
    if (!q) return 9;
    if (q->kind == kQueueSession) return 5;
    // Read before free_slot clears it. The queue is freed either way; the flag only decides
    // between 0 and 9.
    bool was_in_use = q->in_use;
    free_slot(interp, *q);
    QueuesState& s = qs(interp);
    // The session queue becomes current whichever queue was deleted, so current cannot be left on
    // the freed slot.
    s.current = &s.slots[0];
    s.current_name = str_dup(interp, *s.slots[0].name);
    return was_in_use ? 0 : 9;
}

StrPtr queue_set_current(Interpreter& interp, std::string_view name) {
    ensure_session_name(interp);
    QueuesState& s = qs(interp);
    QueueRecord* q = queue_find(interp, name);
    // Made as not in use, so that a later queue_create of this name can claim it.
    if (!q) q = &new_named(interp, name, false);
    s.current = q;
    // Moved out before the name is replaced; the caller then owns the previous name.
    StrPtr previous = std::move(s.current_name);
    s.current_name = str_dup(interp, *q->name);
    return previous;
}

StrPtr queue_current_name(Interpreter& interp) {
    ensure_session_name(interp);
    return str_dup(interp, *qs(interp).current_name);
}

// Only mode 'r' needs the queue to exist and gets null otherwise; other modes create it. A missing
// or empty name means the current queue.
QueueRecord* queue_open_redirect(Interpreter& interp, std::optional<std::string_view> name, char mode) {
    QueueRecord* q;
    if (!name || name->empty()) {
        q = queue_current(interp);
    } else {
        q = queue_find(interp, *name);
        if (!q) {
            if (mode == 'r') return nullptr;
            q = &new_named(interp, *name, false);
        }
    }
    q->in_use = true;
    return q;
}

bool queue_same(const QueueRecord* a, const QueueRecord* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    // Temporary queues have no name to compare, so they match by address alone.
    auto named = [](const QueueRecord* q) { return q->kind == kQueueSession || q->kind == kQueueNamed; };
    return named(a) && named(b) && same_name(a->name.view(), b->name.view());
}

// Looks at the top buffer only. At its end the result is a null string, so the caller can tell it
// from an empty line; no buffer is dropped and standard input is not read.
StrPtr queue_get(Interpreter& interp, QueueRecord& q) {
    if (!q.top || !q.top->first) return StrPtr();
    return unlink_first(interp, q, *q.top);
}

void queue_put(Interpreter& interp, QueueRecord& q, StrPtr line, bool fifo) {
    QueueBuffer& b = ensure_buffer(interp, q);
    link_line(b, new_line(interp, std::move(line)), fifo);
    ++q.total;
}

// Older buffers keep their lines, so the total drops by this buffer's count and not to zero.
void queue_clear_top(Interpreter& interp, QueueRecord& q) {
    QueueBuffer& b = ensure_buffer(interp, q);
    free_lines(interp, b.first);
    q.total -= b.count;
    b.first = b.last = nullptr;
    b.count = 0;
}

QueueRecord* queue_take_top(Interpreter& interp, QueueRecord& q) {
    QueueRecord* t = queue_temp(interp);
    if (!q.top || !q.top->first) return t;
    QueueBuffer& from = *q.top;
    QueueBuffer& to = ensure_buffer(interp, *t);
    // The whole list changes hands without copying a line. The source buffer is then cleared, or
    // both queues would free the same lines.
    to.first = from.first;
    to.last = from.last;
    to.count = from.count;
    t->total = from.count;
    q.total -= from.count;
    from.first = from.last = nullptr;
    from.count = 0;
    return t;
}

// The slot has no name, so queue_find cannot reach it and it lives until queue_release_temp or
// queue_reset. It has no buffer until a line is put.
QueueRecord* queue_temp(Interpreter& interp) {
    QueueRecord& q = alloc_slot(interp);
    q.kind = kQueueTemporary;
    q.in_use = false;
    q.total = 0;
    return &q;
}

StrPtr queue_join(Interpreter& interp, QueueRecord* temp) {
    TempQueue guard(interp, temp);
    std::int64_t size = 0;
    // One extra per line for the blank: "ab" and "c" count 3 + 2 = 5, enough for the 4 characters
    // of "ab c".
    if (temp->top)
        for (QueueLine* l = temp->top->first; l; l = l->next) size += l->line->len + 1;
    StrPtr r = str_ensure(interp, str_make(interp, std::string_view()), size);
    if (temp->top) {
        bool first = true;
        for (QueueLine* l = temp->top->first; l; l = l->next) {
            // Decided by the flag and not by r being empty, so an empty first line still puts a
            // blank before the second.
            if (!first) r = str_cat(interp, std::move(r), std::string_view(" ", 1));
            r = str_cat(interp, std::move(r), *l->line);
            first = false;
        }
    }
    // Also removes blanks that ended the last line and those left by empty lines at the end.
    str_strip(*r, ' ', kStripTrailing);
    return r;
}

void queue_release_temp(Interpreter& interp, QueueRecord* q) {
    // Null and other kinds are ignored, so callers may pass a named queue without losing it.
    if (!q || q->kind != kQueueTemporary) return;
    free_slot(interp, *q);
}

int queue_slot_of(Interpreter& interp, const QueueRecord* q) {
    QueuesState& s = qs(interp);
    return q >= s.slots && q < s.slots + kQueueSlots ? static_cast<int>(q - s.slots) : -1;
}

// The session queue counts too, so the answer is at least 1 after queue_init.
int queue_slots_used(Interpreter& interp) {
    int n = 0;
    for (const QueueRecord& q : qs(interp).slots) n += q.kind != kQueueFree;
    return n;
}
