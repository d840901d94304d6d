// The queue markers of command texts, and the environment list.
#include "host/environments.h"

#include <gtest/gtest.h>

#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/variables.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Each case checks three results of one scan: the returned marks, the command text cut in place,
// and the queue name. The lifo> prefix and the >LIFO or >FIFO ending count in all lower or all
// upper case, so "Lifo>" and ">Fifo" leave the text whole, while "RxQueue" is accepted in mixed
// case.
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
        // The scan edits its argument, so each case starts from a fresh copy and an empty queue
        // name.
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
    // Adding a name that already exists hides the older entry instead of replacing it. The removal
    // takes off the newest entry, as the lookup after it shows by finding the kStartShell one
    // again. Without the removal, later lookups of SYSTEM in this interpreter would get the direct
    // start.
    CommandEnvironment* added = env_add(interp, "SYSTEM", kEnvSystemCommands, kStartDirect);
    EXPECT_EQ(env_find(interp, "SYSTEM"), added);  // the newest first
    env_remove(interp, "SYSTEM");
    EXPECT_EQ(env_find(interp, "SYSTEM")->start, kStartShell);
    EXPECT_EQ(env_describe(interp, 'O', "NOWHERE").view(), "REPLACE NORMAL");
    EXPECT_EQ(env_describe(interp, 'I', "SYSTEM").view(), "INPUT NORMAL");
}

}  // namespace

namespace {

// The capture that POPEN uses: every output line handed over in order, RC
// set, the environment's input and error settings kept.
struct CaptureTest : ::testing::Test {
    Interpreter& interp = interp_startup();
    std::unique_ptr<ProgramInfo> program;
    CallFrame* saved_frame = nullptr;
    ProgramInfo* saved_program = nullptr;
    // The old frame and program are saved before the fixture's own are installed, so that TearDown
    // can put them back.
    void SetUp() override {
        saved_frame = interp.frame;
        saved_program = interp.program;
        program = interp_program_create(interp, "test", "SYSTEM");
        interp.program = program.get();
        clause_create_first_frame(interp, *program);
    }
    // The program object is destroyed with the fixture, after this method, so the interpreter must
    // stop pointing at it here.
    void TearDown() override {
        interp.program = saved_program;
        clause_make_frame_current(interp, saved_frame);
    }
};

// The context is the vector passed as the last argument of the capture call. The line is copied
// into a string, so the view need not outlive the callback.
void collect(Interpreter&, void* context, std::string_view line) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

TEST_F(CaptureTest, LinesReachTheCallbackInOrder) {
    std::vector<std::string> lines;
    // The shell's printf turns the escapes into line ends: "two" arrives without its carriage
    // return, and "three" arrives though no newline follows it. The # starts a shell comment, so
    // the >FIFO ending does not disturb the command.
    int rc = perform_command_capture(interp, "printf 'one\\ntwo\\r\\nthree'; exit 3 #>FIFO", "SYSTEM", nullptr,
                                     &collect, &lines);
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    // An RC that is not an integer becomes -1 here and fails the comparison.
    EXPECT_EQ(var_get_by_name(interp, "RC").is_int() ? var_get_by_name(interp, "RC").int_value() : -1, 3);
    lines.clear();
    EXPECT_EQ(perform_command_capture(interp, "no-such-program-qq", "COMMAND", nullptr, &collect, &lines), -2);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
