// The message files shipped with the interpreter: each one loads, holds a
// text for every message of the English table, and every text takes the
// same inserts as the English one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/interp_state.h"

namespace {

constexpr const char* kShipped[] = {"de", "es", "no", "pt", "pl", "sv", "tr"};

class ShippedMessages : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        unsetenv("TOLMAR_LANG");
        unsetenv("TOLMAR_LANG_DIR");
        error_reset_language(interp_startup());
    }
};

TEST_P(ShippedMessages, EveryMessageIsTranslatedWithTheSameInserts) {
    Interpreter& interp = interp_startup();
    const std::string code = GetParam();
    const std::string dir = std::string(TOLMAR_BUILD_DIR) + "/messages";
    setenv("TOLMAR_LANG", code.c_str(), 1);
    setenv("TOLMAR_LANG_DIR", dir.c_str(), 1);
    error_reset_language(interp);
    int translated = 0;
    for (int i = 0; i < error_english_count(); ++i) {
        int n = 0, s = 0;
        std::string_view english;
        error_english_row(i, &n, &s, &english);
        std::string_view english_template = english.substr(0, english.find('|'));
        std::string text = error_message_string(interp, n, s, false, false);
        SCOPED_TRACE(code + " " + std::to_string(n) + "." + std::to_string(s));
        // A problem with the file is shown in parentheses before the English text.
        ASSERT_FALSE(text.empty());
        ASSERT_NE(text.front(), '(') << text;
        EXPECT_EQ(error_conversions(text), error_conversions(english_template)) << text;
        // Filled with the insert names, the text holds each name the English one does.
        std::string filled = error_message_string(interp, n, s, false, true);
        std::string filled_english = error_message_string(interp, n, s, true, true);
        for (std::size_t k = filled_english.find('<'); k != std::string::npos; k = filled_english.find('<', k + 1)) {
            std::size_t end = filled_english.find('>', k);
            if (end == std::string::npos) break;
            EXPECT_NE(filled.find(filled_english.substr(k, end - k + 1)), std::string::npos) << filled;
        }
        if (text != english_template) ++translated;
    }
    // Nearly every text differs from the English one (a few are the same in
    // both languages: "[Clause > 1024 characters]" may not be).
    EXPECT_GT(translated, error_english_count() * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMessages, ::testing::ValuesIn(kShipped),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
