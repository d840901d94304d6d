// Value cells under AddressSanitizer: a freed cell's text and the bytes of a
// cell's string outside its text are poisoned, so stale views are reported.
#include "engine/value.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/interp_state.h"
#include "core/memory.h"

namespace {

#if TOLMAR_POOL_POISONING
char read_byte(const char* p) { return *static_cast<const volatile char*>(p); }

TEST(ValuePoisoningDeathTest, StaleTextOfAFreedCell) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Interpreter& interp = interp_startup();
    // {a short text kept with its cell, a long one given back to the pools}
    const std::string texts[] = {"short text", std::string(40, 'L')};
    for (const std::string& text : texts) {
        Value v = val_make(interp, text);
        IntText scratch;
        const char* bytes = val_text(v, scratch).data();
        EXPECT_EQ(read_byte(bytes), text[0]);
        v.reset();
        EXPECT_DEATH(read_byte(bytes), "use-after-poison") << text;
    }
}

TEST(ValuePoisoningDeathTest, BytesOutsideTheTextOfACell) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Interpreter& interp = interp_startup();
    Value v = val_make(interp, std::string(100, 'a'));
    ASSERT_TRUE(val_append_in_place(interp, v, std::string(100, 'b'), false));  // room to grow
    IntText scratch;
    std::string_view t = val_text(v, scratch);
    ASSERT_EQ(t.size(), 200u);
    EXPECT_EQ(read_byte(t.data() + 200), '\0');               // the NUL is readable
    EXPECT_DEATH(read_byte(t.data() + 208), "use-after-poison");  // the room beyond it is not
    // Cut from the front, the part before the piece is no longer the text.
    ASSERT_TRUE(val_narrow_in_place(v, t.substr(96), 1));
    EXPECT_EQ(val_text(v, scratch).size(), 104u);
    EXPECT_EQ(read_byte(t.data() + 96), 'a');
    EXPECT_DEATH(read_byte(t.data()), "use-after-poison");
    // An append in place writes the room again.
    ASSERT_TRUE(val_append_in_place(interp, v, "xyz", true));
    EXPECT_EQ(val_text(v, scratch).substr(100), "bbbb xyz");
}
#endif

}  // namespace
