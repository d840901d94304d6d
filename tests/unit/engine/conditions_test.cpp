// Raising conditions against trap tables: which raises become pending, what
// the pending record holds, and how tables are inherited. ERROR and FAILURE
// are raised here through the command-completion interface.
#include "engine/conditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"

namespace {

struct SignalsTest : ::testing::Test {
    Interpreter& interp = interp_startup();
    std::unique_ptr<ProgramInfo> program;
    CallFrame* saved_frame = nullptr;
    ProgramInfo* saved_program = nullptr;
    CallFrame* top = nullptr;

    void SetUp() override {
        saved_frame = interp.frame;
        saved_program = interp.program;
        program = interp_program_create(interp, "test", "SYSTEM");
        interp.program = program.get();
        top = clause_create_first_frame(interp, *program);
        top->tree_depth = 1;  // as if its clauses were running
        clear_pending();
    }
    void TearDown() override {
        clear_pending();
        top->tree_depth = 0;
        cond_release_frame(interp, *top);
        interp.program = saved_program;
        clause_make_frame_current(interp, saved_frame);
    }
    void clear_pending() {
        delete interp.pending_condition;
        interp.pending_condition = nullptr;
    }
    void call_on(int condition, const char* label) {
        ConditionTrap& t = trap_table(interp, *interp.frame)[condition];
        t.on = true;
        t.by_signal = false;
        t.label = str_make(interp, label);
    }
};

TEST_F(SignalsTest, CommandCompletionRaisesOnlyItsOwnCondition) {
    struct Case {
        int trap;            // condition trapped by CALL ON, -1 none
        int rc;
        int want;            // pending condition, -1 none
    } cases[] = {
        {COND_ERROR, 5, COND_ERROR},
        {COND_ERROR, -3, -1},  // an untrapped FAILURE does not fall back to ERROR
        {COND_FAILURE, -3, COND_FAILURE},
        {COND_FAILURE, 5, -1},
        {COND_ERROR, 0, -1},
        {-1, 7, -1},
    };
    for (const Case& c : cases) {
        cond_release_frame(interp, *top);
        clear_pending();
        if (c.trap >= 0) call_on(c.trap, "H");
        cond_command_completed(interp, "do it", c.rc, nullptr);
        ConditionInfo* info = interp.pending_condition;
        if (c.want < 0) {
            EXPECT_EQ(info, nullptr) << c.rc;
            continue;
        }
        ASSERT_NE(info, nullptr) << c.rc;
        EXPECT_EQ(info->condition, c.want);
        EXPECT_EQ(info->code, c.rc);
        EXPECT_EQ(info->subcode, 0);
        EXPECT_EQ(info->description.view(), "do it");
        EXPECT_FALSE(info->by_signal);
    }
}

TEST_F(SignalsTest, DelayedTrapsDiscardOrKeep) {
    call_on(COND_ERROR, "E");
    call_on(COND_HALT, "H");
    ConditionTrap* t = trap_table(interp, *top);
    t[COND_ERROR].delayed = true;
    t[COND_HALT].delayed = true;
    EXPECT_FALSE(raise_condition(interp, COND_ERROR, 1, 0, 3, "cmd"));
    EXPECT_EQ(interp.pending_condition, nullptr);
    EXPECT_TRUE(raise_condition(interp, COND_HALT, 4, 0, 3, "SIGINT"));
    ASSERT_NE(interp.pending_condition, nullptr);
    EXPECT_EQ(interp.pending_condition->condition, COND_HALT);
    EXPECT_EQ(interp.pending_condition->line, 3);
    // a later condition replaces the pending one
    std::string_view detail = "Error 4.1: detail";
    EXPECT_TRUE(raise_condition(interp, COND_HALT, 4, 1, 9, "general", &detail));
    EXPECT_EQ(interp.pending_condition->description.view(), detail);
    EXPECT_EQ(interp.pending_condition->line, 9);
}

TEST_F(SignalsTest, UntrappedDefaults) {
    // ignored when not trapped: ERROR FAILURE NOVALUE NOTREADY; not: HALT SYNTAX LOSTDIGITS
    const bool ignored[kConditionCount] = {true, true, false, true, true, false, false};
    for (int c = 0; c < kConditionCount; ++c) {
        EXPECT_EQ(raise_condition(interp, c, 0, 0, 1, "x"), ignored[c]) << cond_name(c);
        EXPECT_EQ(interp.pending_condition, nullptr);
    }
    // a level that runs no clauses takes no trap
    call_on(COND_ERROR, "E");
    top->tree_depth = 0;
    EXPECT_FALSE(raise_condition(interp, COND_ERROR, 1, 0, 1, "x"));
    top->tree_depth = 1;
}

TEST_F(SignalsTest, CalledLevelCopiesTheTableAndItsChangesLapse) {
    call_on(COND_NOTREADY, "READY");
    std::unique_ptr<CallFrame> callee = new_frame(interp, top);
    ConditionTrap* mine = trap_table(interp, *callee);
    EXPECT_NE(mine, top->traps);
    EXPECT_TRUE(mine[COND_NOTREADY].on);
    EXPECT_EQ(mine[COND_NOTREADY].label.view(), "READY");
    mine[COND_NOTREADY].on = false;
    mine[COND_NOTREADY].label.reset();
    EXPECT_TRUE(top->traps[COND_NOTREADY].on);
    EXPECT_EQ(top->traps[COND_NOTREADY].label.view(), "READY");
    remove_frame(interp, *callee);
    EXPECT_EQ(callee->traps, nullptr);
}

}  // namespace

namespace {

// Error 4 is the one error a trap can take over: CALL ON HALT makes it
// pending and raise_error_returning comes back.
TEST_F(SignalsTest, CallOnHaltTakesOverError4) {
    call_on(COND_HALT, "H");
    raise_error_returning(interp, 4, 1, {"stop requested"});
    ASSERT_NE(interp.pending_condition, nullptr);
    EXPECT_EQ(interp.pending_condition->condition, COND_HALT);
    EXPECT_EQ(interp.pending_condition->code, 4);
    EXPECT_EQ(interp.pending_condition->subcode, 1);
    EXPECT_EQ(interp.pending_condition->description.view(),
              "Error 4.1: Program interrupted with HALT condition: stop requested");
}

}  // namespace

namespace {

// Every condition CALL ON accepts waits in the pending slot with its data;
// the NOTREADY interface of the streams is raise_condition itself.
TEST_F(SignalsTest, CallOnConditionsBecomePending) {
    for (int c : {COND_ERROR, COND_FAILURE, COND_HALT, COND_NOTREADY}) {
        cond_release_frame(interp, *top);
        clear_pending();
        call_on(c, "H");
        EXPECT_TRUE(raise_condition(interp, c, 7, 0, 12, "name")) << cond_name(c);
        ASSERT_NE(interp.pending_condition, nullptr);
        EXPECT_EQ(interp.pending_condition->condition, c);
        EXPECT_EQ(interp.pending_condition->code, 7);
        EXPECT_EQ(interp.pending_condition->line, 12);
        EXPECT_EQ(interp.pending_condition->description.view(), "name");
    }
}

}  // namespace
