// The queue markers of command texts, and the environment list.
#include "host/environments.h"

#include <gtest/gtest.h>

#include "core/interp_state.h"

namespace {

TEST(QueueMarkers, AreFoundAndCutOff) {
    Interpreter& interp = interp_startup();
    struct Case {
        const char* text;
        unsigned marks;
        const char* command;
        const char* queue;
    } cases[] = {
        {"lifo> sort", kMarkInputQueue, " sort", ""},
        {"LIFO> sort", kMarkInputQueue, " sort", ""},
        {"Lifo> sort", 0, "Lifo> sort", ""},
        {"lifo>", 0, "lifo>", ""},  // too short
        {"dir >LIFO", kMarkOutputLifo, "dir ", ""},
        {"dir >fifo", kMarkOutputFifo, "dir ", ""},
        {"dir >Fifo", 0, "dir >Fifo", ""},
        {"lifo> sort >FIFO", kMarkInputQueue | kMarkOutputFifo, " sort ", ""},
        {"dir | rxqueue myq /lifo", kMarkOutputLifo, "dir ", "myq"},
        {"dir | RxQueue", kMarkOutputFifo, "dir ", ""},
        {"dir |rxqueue q /CLEAR", kMarkOutputFifo | kMarkClear, "dir ", "q"},
        {"dir | rxqueue /lifo", kMarkOutputLifo, "dir ", ""},
        {"dir | rxqueue q /other", kMarkOutputFifo, "dir ", "q"},
        {"dir | rxqueuex", 0, "dir | rxqueuex", ""},
        {"a | b | rxqueue", kMarkOutputFifo, "a | b ", ""},
        {"rxqueue | sort", 0, "rxqueue | sort", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text, queue;
        EXPECT_EQ(scan_queue_markers(interp, text, &queue), c.marks) << c.text;
        EXPECT_EQ(text, c.command) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST(Environments, TheBuiltinOnesAndTheListOrder) {
    Interpreter& interp = interp_startup();
    struct {
        const char* name;
        StartMethod start;
    } expected[] = {{"COMMAND", kStartDirect}, {"SYSTEM", kStartShell}, {"OS2ENVIRONMENT", kStartShell},
                    {"ENVIRONMENT", kStartShell}, {"CMD", kStartDirect}, {"PATH", kStartDirect},
                    {"TOLMAR", kStartRexx}, {"REXX", kStartRexx}};
    for (auto& e : expected) {
        CommandEnvironment* r = env_find(interp, e.name);
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_EQ(r->start, e.start) << e.name;
    }
    EXPECT_EQ(env_find(interp, "system"), nullptr);  // byte for byte
    CommandEnvironment* added = env_add(interp, "SYSTEM", kEnvSystemCommands, kStartDirect);
    EXPECT_EQ(env_find(interp, "SYSTEM"), added);  // the newest first
    env_remove(interp, "SYSTEM");
    EXPECT_EQ(env_find(interp, "SYSTEM")->start, kStartShell);
    EXPECT_EQ(env_describe(interp, 'O', "NOWHERE").view(), "REPLACE NORMAL");
    EXPECT_EQ(env_describe(interp, 'I', "SYSTEM").view(), "INPUT NORMAL");
}

}  // namespace
