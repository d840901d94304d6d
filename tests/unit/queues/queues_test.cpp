// The queue slots and the queue operations against a plain model: lines,
// buffers and totals after random sequences of operations, the temporary
// queues of the host-command layer, and the slot table's limit.
#include "queues/queues.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/interp_state.h"

namespace {

struct Raised {
    int number, subnumber;
};
bool throw_raised(Interpreter&, const ErrorReport& r) { throw Raised{r.number, r.subnumber}; }

struct QueuesTest : ::testing::Test {
    Interpreter& interp = interp_startup();
    void SetUp() override {
        error_hooks().offer_condition = &throw_raised;
        queue_reset(interp);
    }
    void TearDown() override { queue_reset(interp); }
    StrPtr s(std::string_view t) { return str_make(interp, t); }
};

// PUSH, QUEUE, PULL, MAKEBUF and DROPBUF in random order, checked line by
// line and count by count against a list of buffers.
TEST_F(QueuesTest, RandomOperationsMatchAModelOfBuffers) {
    std::mt19937 rng(12345);
    std::vector<std::deque<std::string>> model;  // back() is the top buffer
    int serial = 0;
    auto model_total = [&] {
        std::int64_t n = 0;
        for (auto& b : model) n += static_cast<std::int64_t>(b.size());
        return n;
    };
    for (int step = 0; step < 20000; ++step) {
        int op = static_cast<int>(rng() % 10);
        if (op <= 2) {
            std::string line = std::to_string(serial++);
            if (model.empty()) model.emplace_back();
            if (op == 0) model.back().push_front(line), queue_push(interp, s(line));
            else model.back().push_back(line), queue_queue(interp, s(line));
        } else if (op <= 5) {
            if (model_total() == 0) continue;  // (would read standard input)
            while (model.back().empty()) model.pop_back();
            std::string want = model.back().front();
            model.back().pop_front();
            StrPtr got = queue_pull(interp);
            ASSERT_EQ(got.view(), want) << "step " << step;
        } else if (op == 6) {
            if (model.empty()) model.emplace_back();
            model.emplace_back();
            ASSERT_EQ(queue_makebuf(interp), static_cast<int>(model.size()) - 1);
        } else {
            std::int64_t n = static_cast<std::int64_t>(rng() % 7) - 3;
            if (model.empty()) model.emplace_back();
            std::int64_t k = n < 0 ? n + static_cast<std::int64_t>(model.size()) : n;
            int expect;
            if (k < 0 || k >= static_cast<std::int64_t>(model.size())) {
                expect = -2;
            } else {
                model.resize(k == 0 ? 1 : static_cast<std::size_t>(k));
                if (k == 0) model[0].clear();
                expect = static_cast<int>(model.size()) - 1;
            }
            ASSERT_EQ(queue_dropbuf(interp, n), expect) << "step " << step << " n " << n;
        }
        ASSERT_EQ(queue_count(interp), model_total()) << "step " << step;
    }
}

TEST_F(QueuesTest, NamedOperationsAnswerNineForAMissingQueue) {
    EXPECT_EQ(queue_push(interp, s("x"), "nosuch"), 9);
    EXPECT_EQ(queue_count(interp, "nosuch"), -9);
    int code = 0;
    EXPECT_EQ(queue_pull(interp, "nosuch", &code).view(), "");
    EXPECT_EQ(code, 9);
    EXPECT_EQ(queue_queue(interp, s("y"), "Session"), 0);
    EXPECT_EQ(queue_count(interp, "SESSION"), 1);
}

// Temporary queues: one buffer, lines moved in and out without touching
// the named queues; queue_get never looks below the top buffer.
TEST_F(QueuesTest, TemporaryQueuesAndTheRedirectionOperations) {
    QueueRecord* session = queue_current(interp);
    queue_queue(interp, s("old"));
    queue_makebuf(interp);
    queue_queue(interp, s("new1"));
    queue_queue(interp, s("new2"));
    {
        TempQueue taken(interp, queue_take_top(interp, *session));
        EXPECT_EQ(taken->total, 2);
        EXPECT_EQ(session->total, 1);
        EXPECT_FALSE(queue_get(interp, *session));  // top buffer empty: "old" stays
        queue_put(interp, *taken, s("first"), false);
        EXPECT_EQ(queue_join(interp, taken.release()).view(), "first new1 new2");
    }
    EXPECT_EQ(queue_slots_used(interp), 1);

    QueueRecord* t = queue_temp(interp);
    queue_put(interp, *t, s("a  "), true);
    queue_put(interp, *t, s("b  "), true);
    EXPECT_EQ(queue_join(interp, t).view(), "a   b");  // trailing blanks go
    EXPECT_EQ(queue_slots_used(interp), 1);

    queue_clear_top(interp, *session);
    EXPECT_EQ(session->total, 1);

    EXPECT_EQ(queue_open_redirect(interp, "later", 'r'), nullptr);
    QueueRecord* later = queue_open_redirect(interp, "later", 'A');
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->in_use);
    EXPECT_EQ(later->name.view(), "LATER");
    EXPECT_TRUE(queue_same(later, queue_open_redirect(interp, "LaTeR", 'r')));
    EXPECT_TRUE(queue_same(session, queue_open_redirect(interp, std::nullopt, 'r')));
    EXPECT_FALSE(queue_same(session, later));
}

// 99 slots besides the SESSION queue; a guard gives a temporary queue back
// when an error passes through.
TEST_F(QueuesTest, TheSlotTableIsLimitedAndGuardsReleaseOnErrors) {
    std::vector<QueueRecord*> made;
    for (int i = 1; i < kQueueSlots; ++i) made.push_back(queue_temp(interp));
    EXPECT_EQ(queue_slots_used(interp), kQueueSlots);
    try {
        queue_temp(interp);
        FAIL() << "no error";
    } catch (const Raised& r) {
        EXPECT_EQ(r.number, 5);
        EXPECT_EQ(r.subnumber, 0);
    }
    for (QueueRecord* q : made) queue_release_temp(interp, q);
    EXPECT_EQ(queue_slots_used(interp), 1);

    try {
        TempQueue guard(interp);
        queue_put(interp, *guard, s("lost"), true);
        raise_error(interp, 40, 0);
    } catch (const Raised&) {
    }
    EXPECT_EQ(queue_slots_used(interp), 1);
    queue_release_temp(interp, queue_current(interp));  // not temporary: nothing
    EXPECT_EQ(queue_slots_used(interp), 1);
}

TEST_F(QueuesTest, DeletingTheCurrentQueueMakesSessionCurrentByName) {
    EXPECT_EQ(queue_set_current(interp, "work").view(), "SESSION");
    EXPECT_EQ(queue_current_name(interp).view(), "WORK");
    EXPECT_EQ(queue_delete(interp, "Work"), 9);  // not in use, deleted all the same
    EXPECT_EQ(queue_current_name(interp).view(), "SESSION");
    EXPECT_EQ(queue_current(interp), queue_find(interp, "session"));
    EXPECT_EQ(queue_find(interp, "work"), nullptr);
}

}  // namespace
