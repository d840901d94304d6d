// Variable pools: values, by-name operations, stems and tails, EXPOSE links
// and the epoch-validated node caches.
#include "engine/variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/interp_state.h"
#include "engine/clauses.h"
#include "front/tree.h"

namespace {

// The interpreter is started and clause_init run on the first call only, so the tests that follow
// share one interpreter and whatever state earlier ones left in it.
Interpreter& I() {
    static Interpreter& interp = [] () -> Interpreter& {
        Interpreter& i = interp_startup();
        clause_init(i);
        return i;
    }();
    return interp;
}

// The view from val_text may point into the local scratch, so it is copied into a string before
// the scratch goes out of scope.
std::string text(const Value& v) {
    IntText it;
    return std::string(val_text(v, it));
}

// A fresh pool made current for each test.
class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        pool_ = var_new_pool(I());
        var_set_current_pool(I(), pool_);
    }
    void TearDown() override { var_release_pool(I(), pool_); }
    // Names go through the by-name calls, so case folding and tail substitution apply as the pool
    // does them. A get of an unset name yields the name in upper case, which the tests use to
    // recognise "no value".
    void set(const char* name, const char* value) { var_set_by_name(I(), name, val_make(I(), value)); }
    std::string get(const char* name) { return text(var_get_by_name(I(), name)); }
    VariablePool* pool_ = nullptr;
};

TEST(Values, SmallWholeNumbers) {
    // The digits limit does not count leading zeros: "0009" passes at 1 digit, while the ten
    // digits of "1234567890" fail at 9. A blank may follow the sign but not split the digits, and
    // "1.0" and "1E2" are refused although their values are whole.
    struct Case { const char* text; int digits; bool ok; long long value; } cases[] = {
        {"12", 9, true, 12},      {" -7 ", 9, true, -7},   {"+ 3", 9, true, 3},
        {"007", 9, true, 7},      {"1.0", 9, false, 0},    {"1E2", 9, false, 0},
        {"", 9, false, 0},        {"-", 9, false, 0},      {"1234567890", 9, false, 0},
        {"123456789", 9, true, 123456789}, {"12 3", 9, false, 0}, {"0009", 1, true, 9},
    };
    for (const Case& c : cases) {
        std::int64_t v = 0;
        bool ok = val_text_small_int(c.text, c.digits, &v);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // The lowest 64-bit number is written as a subtraction because 9223372036854775808 does not
    // fit a long long literal.
    EXPECT_EQ(IntText(-9223372036854775807LL - 1).view, "-9223372036854775808");
    // a direct whole number keeps all of its at most 18 digits and its sign
    for (long long v : {999999999999999999LL, -999999999999999999LL, 0LL, -1LL}) {
        EXPECT_EQ(Value::of_int(v).int_value(), v);
        EXPECT_EQ(text(Value::of_int(v)), std::to_string(v));
    }
}

TEST(Values, SharedCellOutlivesReassignment) {
    Value a = val_make(I(), "abc");
    Value b = a;
    a = val_make(I(), "zzzzzz");
    EXPECT_EQ(text(b), "abc");
    EXPECT_EQ(text(a), "zzzzzz");
}

TEST_F(Pools, SimpleStemAndCompound) {
    set("x", "1");
    EXPECT_EQ(get("X"), "1");
    EXPECT_EQ(get("y"), "Y");
    set("a.", "0");
    set("a.1", "5");
    EXPECT_EQ(get("a.1"), "5");
    EXPECT_EQ(get("a.2"), "0");
    var_drop_by_name(I(), "a.1");
    EXPECT_EQ(get("a.1"), "A.1");  // a dropped tail does not fall back to the stem
    set("i", "abc");
    set("c.i", "v");
    // Setting c.i used the value of i, so the tail is lower-case "abc". Here the tail symbol ABC
    // is unset and stands for its own name "ABC", a different tail, so nothing is found.
    EXPECT_EQ(get("c.abc"), "C.ABC");
    EXPECT_EQ(text(var_exists_by_name(I(), "c.i")), "v");
    EXPECT_FALSE(var_exists_by_name(I(), "c.zz").has_value());
    set("b.1", "5");
    set("b.", "x");
    // Assigning the whole stem replaces tails set earlier, so b.1 loses its 5.
    EXPECT_EQ(get("b.1"), "x");
    var_drop_by_name(I(), "b.");
    EXPECT_EQ(get("b.1"), "B.1");
}

TEST_F(Pools, ManyNumericTails) {
    for (int i = 1; i <= 20000; ++i) {
        std::string n = "t." + std::to_string(i);
        var_set_by_name(I(), n, Value::of_int(i * 3));
    }
    for (int i = 1; i <= 20000; i += 997) {
        std::string n = "t." + std::to_string(i);
        EXPECT_EQ(text(var_get_by_name(I(), n)), std::to_string(i * 3));
    }
}

TEST_F(Pools, ExposeLinksCallerRecords) {
    set("a.1", "one");
    set("x", "xx");
    set("c.", "dflt");
    // The exposures are gathered while the caller's pool is still current; var_expose_finish then
    // returns the new pool, which must be made current separately.
    var_expose(I(), "a.");
    var_expose(I(), "x");
    var_expose(I(), "c.1");
    VariablePool* inner = var_expose_finish(I());
    var_set_current_pool(I(), inner);
    EXPECT_EQ(get("a.1"), "one");
    // Only the tail c.1 is exposed, yet it reads the caller's stem default; c.2 has no link and
    // gives its own name.
    EXPECT_EQ(get("c.1"), "dflt");
    EXPECT_EQ(get("c.2"), "C.2");
    set("a.2", "two");
    set("x", "changed");
    set("c.1", "set");
    set("hidden", "h");
    // The caller's pool is made current again before the inner one is released. Values written
    // through links stay with the caller, while "hidden" goes with the inner pool.
    var_set_current_pool(I(), pool_);
    var_release_pool(I(), inner);
    EXPECT_EQ(get("a.2"), "two");
    EXPECT_EQ(get("x"), "changed");
    EXPECT_EQ(get("c.1"), "set");
    EXPECT_EQ(get("hidden"), "HIDDEN");
}

// A node's cached record is valid only in the pool it was looked up in,
// however pools are made and released in between.
TEST_F(Pools, NodeCacheFollowsEpochs) {
    ParseNode node{};
    StrPtr name = str_make(I(), "X");
    node.kind = NK_SYMBOL;
    // The node holds a bare pointer, so the string owned by name must outlive its use.
    node.name = name.get();
    var_set(I(), node, val_make(I(), "main"));
    EXPECT_EQ(text(var_get(I(), node)), "main");
    // Repeated rounds matter because a new pool may reuse the memory of the one just released, so
    // an address alone could not tell them apart.
    for (int round = 0; round < 3; ++round) {
        VariablePool* p = var_new_pool(I());
        var_set_current_pool(I(), p);
        bool found = true;
        EXPECT_EQ(text(var_get(I(), node, &found)), "X");
        EXPECT_FALSE(found);
        var_set_current_pool(I(), pool_);
        var_release_pool(I(), p);
        EXPECT_EQ(text(var_get(I(), node)), "main");
    }
    var_release_node_cache(node);
}

TEST_F(Pools, UpperAndSpecials) {
    set("v", "mixed");
    var_upper_by_name(I(), "v");
    EXPECT_EQ(get("v"), "MIXED");
    set_special_number(I(), kSpecialRC, 3);
    EXPECT_EQ(get("RC"), "3");
    EXPECT_EQ(get(".RC"), "3");
    EXPECT_EQ(get(".ENDOFLINE"), "\n");
}

// Class 2 is a symbol that can be a variable, 1 a constant symbol (starting with a digit or
// period), and 0 text that is no symbol, including the empty string.
TEST(Names, SymbolClasses) {
    EXPECT_EQ(var_symbol_class("abc"), 2);
    EXPECT_EQ(var_symbol_class("a.b"), 2);
    EXPECT_EQ(var_symbol_class("1abc"), 1);
    EXPECT_EQ(var_symbol_class(".x"), 1);
    EXPECT_EQ(var_symbol_class("a b"), 0);
    EXPECT_EQ(var_symbol_class(""), 0);
}

}  // namespace
