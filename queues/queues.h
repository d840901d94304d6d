// The data queues of one interpreter: the SESSION queue, named queues and
// anonymous temporary queues in 100 slots, the buffers of the SESSION and
// named queues, and the operations of PUSH, QUEUE, PULL, the buffer functions
// and the host-command layer.
//
// Every operation on lines is O(1): a buffer is a singly linked list of
// lines with both ends known (PUSH links at the front, QUEUE at the back,
// PULL takes the front), and each queue keeps its line total.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/strings.h"

struct Interpreter;

// One queued line. The string belongs to the queue until the line is taken.
struct QueueLine {
    QueueLine* next;        // towards the last line
    CountedString* line;
};

// One buffer: buffers are numbered from 0 at the bottom.
struct QueueBuffer {
    QueueBuffer* newer;     // the buffer above, or null for the top
    QueueBuffer* older;     // the buffer below, or null for buffer 0
    QueueLine* first;
    QueueLine* last;
    std::int64_t count;     // lines in this buffer
};

enum QueueKind : std::int32_t {
    kQueueFree = 0,       // an unused slot
    kQueueSession = 1,    // the SESSION queue, slot 0 only
    kQueueNamed = 2,      // created by RXQUEUE or a command redirection
    kQueueTemporary = 4,  // anonymous; one buffer, never more
};

// One queue slot. A SESSION or named queue with no buffer gets its empty
// buffer 0 from the first operation that needs one; a temporary queue has
// at most that one buffer.
struct QueueRecord {
    QueueKind kind = kQueueFree;
    StrPtr name;                   // upper case; none for temporary queues
    bool in_use = false;           // created by RXQUEUE "C" or opened for a redirection
    QueueBuffer* top = nullptr;    // the newest buffer
    QueueBuffer* bottom = nullptr; // buffer 0
    std::int32_t buffers = 0;      // number of buffers
    std::int64_t total = 0;        // lines in all buffers
};

constexpr int kQueueSlots = 100;  // slot 0 is the SESSION queue

// Creates the queue state at start-up: the SESSION queue, current.
void queue_init(Interpreter& interp);
// Empties every queue, frees every slot but the SESSION queue's, and makes
// the SESSION queue current.
void queue_reset(Interpreter& interp);

// ---- The language's operations. A name (when given) selects a SESSION or
// named queue, compared without regard to case; otherwise the current
// queue is used. A name that matches no queue gives the code 9. ----

// PUSH (LIFO) and QUEUE (FIFO): the line is taken over. 0 or 9.
int queue_push(Interpreter& interp, StrPtr line, std::optional<std::string_view> name = std::nullopt);
int queue_queue(Interpreter& interp, StrPtr line, std::optional<std::string_view> name = std::nullopt);
// PULL and PARSE PULL: the next line, passing (and removing) empty buffers;
// reads a line of standard input when the queue is empty (end of input:
// the empty string). `code` (when given) receives 0, or 9 for a name that
// matches nothing (the result is then the empty string).
StrPtr queue_pull(Interpreter& interp, std::optional<std::string_view> name = std::nullopt, int* code = nullptr);
// The same from the current queue, as a view: of the line taken from the
// queue, which `keep` then holds, or of the line read from standard input
// where it lies in the input buffer (valid until standard input is read
// again).
std::string_view queue_pull_view(Interpreter& interp, StrPtr& keep);
// QUEUED: the queue's line total, -9 when a name matches nothing.
std::int64_t queue_count(Interpreter& interp, std::optional<std::string_view> name = std::nullopt);
// MAKEBUF: a new empty top buffer on the current queue; its number.
std::int32_t queue_makebuf(Interpreter& interp);
// DROPBUF (n = -1 for the top buffer) and DESBUF (n = 0): releases buffer n
// and every buffer above it (buffer 0 stays, emptied). A negative n counts
// from the top. The number of the top buffer afterwards, or -2 (nothing
// changed) when there is no buffer n.
std::int32_t queue_dropbuf(Interpreter& interp, std::int64_t n);
// BUFTYPE: describes the current queue on the diagnostic stream.
void queue_dump(Interpreter& interp);

// RXQUEUE's operations. "C": creates (or takes, when not in use) a named
// queue; an absent or empty name, or one in use, gets a generated name.
// Returns the stored name. Raises 94.99 for the SESSION queue's name.
StrPtr queue_create(Interpreter& interp, std::optional<std::string_view> name);
// "D": 0 deleted, 5 the SESSION queue, 9 no such queue or not in use. The
// SESSION queue becomes current whenever a queue is deleted.
int queue_delete(Interpreter& interp, std::string_view name);

// ---- For the host-command layer ----

// Finds the named queue, or creates it (named, not in use), and makes it
// current. Returns the name of the queue that was current before.
StrPtr queue_set_current(Interpreter& interp, std::string_view name);
// A copy of the current queue's name.
StrPtr queue_current_name(Interpreter& interp);
// The current queue's record.
QueueRecord* queue_current(Interpreter& interp);
// The SESSION or named queue of that name, or null.
QueueRecord* queue_find(Interpreter& interp, std::string_view name);
// A queue for a redirection: an absent or empty name gives the current
// queue; otherwise the named queue, which the modes 'R' and 'A' create when
// it does not exist (mode 'r' then gives null). The queue is marked in use.
QueueRecord* queue_open_redirect(Interpreter& interp, std::optional<std::string_view> name, char mode);
// The same record, or two SESSION/named queues of equal names.
bool queue_same(const QueueRecord* a, const QueueRecord* b);
// The first line of the top buffer, removed; empty when that buffer is
// empty. Never drops buffers and never looks below the top buffer.
StrPtr queue_get(Interpreter& interp, QueueRecord& q);
// Puts the line first (fifo false) or last (fifo true) in the top buffer.
void queue_put(Interpreter& interp, QueueRecord& q, StrPtr line, bool fifo);
// Discards the lines of the top buffer.
void queue_clear_top(Interpreter& interp, QueueRecord& q);
// A new temporary queue holding the top buffer's lines, in order; the top
// buffer is left empty.
QueueRecord* queue_take_top(Interpreter& interp, QueueRecord& q);
// A new empty temporary queue; error 5.0 when no slot is free.
QueueRecord* queue_temp(Interpreter& interp);
// All lines of a temporary queue joined by one blank, trailing blanks
// removed; the queue is released.
StrPtr queue_join(Interpreter& interp, QueueRecord* temp);
// Releases a temporary queue with its lines; nothing for any other kind.
void queue_release_temp(Interpreter& interp, QueueRecord* q);

// Releases a temporary queue when it goes out of scope (every exit path,
// a raised error included) unless it was handed on with release().
class TempQueue {
public:
    TempQueue(Interpreter& interp, QueueRecord* q) : interp_(interp), q_(q) {}
    explicit TempQueue(Interpreter& interp) : interp_(interp), q_(queue_temp(interp)) {}
    ~TempQueue() { queue_release_temp(interp_, q_); }
    TempQueue(const TempQueue&) = delete;
    TempQueue& operator=(const TempQueue&) = delete;
    QueueRecord* get() const { return q_; }
    QueueRecord& operator*() const { return *q_; }
    QueueRecord* operator->() const { return q_; }
    QueueRecord* release() { QueueRecord* q = q_; q_ = nullptr; return q; }
private:
    Interpreter& interp_;
    QueueRecord* q_;
};

// The slot of a queue (0 to 99), for tests and diagnostics.
int queue_slot_of(Interpreter& interp, const QueueRecord* q);
// Number of slots in use (the SESSION queue counts).
int queue_slots_used(Interpreter& interp);
