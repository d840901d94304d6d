// Message files: arbitrary bytes as the German .mtb file, then every row of
// the message table looked up through it (with and without inserts
// substituted). A bad file must give its problem message, never a crash.
#include "core/error.h"
#include "core/interp_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setup();
    static Interpreter& interp = interp_startup();
    fuzz::write_file("de.mtb", std::string_view(reinterpret_cast<const char*>(data), size));
    static char dir[4096];
    if (!dir[0] && !getcwd(dir, sizeof dir)) std::abort();
    setenv("TOLMAR_LANG", "de", 1);
    setenv("TOLMAR_LANG_DIR", dir, 1);
    error_reset_language(interp);
    for (int i = 0; i < error_english_count(); ++i) {
        int n, s;
        std::string_view text;
        error_english_row(i, &n, &s, &text);
        (void)error_message_string(interp, n, s, false, i & 1);
    }
    (void)error_message_string(interp, 999, 9, false, true);  // a row no table has
    unsetenv("TOLMAR_LANG");
    unsetenv("TOLMAR_LANG_DIR");
    error_reset_language(interp);
    return 0;
}
