// The external function registry: its name hash and its empty look-up.
#include <gtest/gtest.h>

#include "config/registry.h"
#include "core/interp_state.h"

namespace {

TEST(Registry, NameHashRotatesAfterEachByte) {
    EXPECT_EQ(registry_hash(""), 0u);
    EXPECT_EQ(registry_hash("a"), 194u);
    EXPECT_EQ(registry_hash("ab"), 320u);
    // The top bit comes round to the bottom.
    EXPECT_EQ(registry_hash(std::string_view("\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                             "\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                                             25)),
              1u);
}

TEST(Registry, NothingIsRegistered) {
    Interpreter& in = interp_startup();
    registry_init(in);
    EXPECT_TRUE(registry_empty(in));
    EXPECT_EQ(registry_find_function(in, "SYSLOADFUNCS"), nullptr);
}

}  // namespace
