// The argument list of a routine call: omitted and empty arguments, lists
// longer than the inline cells, moves and reuse.
#include "engine/arguments.h"

#include <gtest/gtest.h>

#include <string>

#include "core/interp_state.h"

namespace {

TEST(ArgumentList, OmittedDiffersFromEmpty) {
    Interpreter& in = interp_startup();
    // The list gets only a raw pointer to this string. Declared before the list, it is destroyed
    // after it.
    StrPtr empty = str_make(in, "");
    ArgumentList list;
    list.push_borrowed(empty.get());
    list.push_omitted();
    list.push_owned(str_make(in, "x"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(list.has(1));
    EXPECT_FALSE(list.has(2));
    EXPECT_TRUE(list.has(3));
    // Positions count from 1, so 4 and 0 lie outside the list and read as absent.
    EXPECT_FALSE(list.has(4));
    EXPECT_FALSE(list.has(0));
    EXPECT_EQ(list.view(3), "x");
    // A missing argument also views as empty text, so only has() can tell the two apart.
    EXPECT_EQ(list.view(4), "");
}

TEST(ArgumentList, ManyArgumentsAndMoves) {
    Interpreter& in = interp_startup();
    ArgumentList list;
    for (int k = 1; k <= 20; ++k) {
        if (k % 3 == 0) list.push_omitted();
        else list.push_owned(str_make(in, std::to_string(k)));
    }
    ArgumentList moved(std::move(list));
    // Reading the moved-from list is deliberate: it must be left empty, with all twenty positions,
    // omitted ones included, now in moved.
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(moved.count(), 20);
    for (int k = 1; k <= 20; ++k) {
        if (k % 3 == 0) EXPECT_FALSE(moved.has(k));
        else EXPECT_EQ(moved.view(k), std::to_string(k));
    }
    moved.clear();
    EXPECT_EQ(moved.count(), 0);
}

}  // namespace
