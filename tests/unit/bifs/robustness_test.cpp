// Every function of the table called with arbitrary arguments: each call
// either returns a value or raises an error, and nothing reads or writes
// outside its strings (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "bif_test_support.h"

namespace {

// Functions that take time, that need a running program, or that act on the
// process itself (a FORK called in a loop would multiply the test process).
bool skipped(std::string_view name) {
    return name == "SLEEP" || name == "VALUE" || name == "SYMBOL" || name == "TRACE" || name == "FORK" ||
           name == "POPEN" || name == "BEEP";
}

// Safe mode for the duration of the sweep: whatever reaches outside the
// interpreter (files, commands, the environment) is refused.
class SafeMode {
public:
    explicit SafeMode(Interpreter& in) : in_(in), saved_(in.restricted) { in.restricted = true; }
    ~SafeMode() { in_.restricted = saved_; }
    SafeMode(const SafeMode&) = delete;
    SafeMode& operator=(const SafeMode&) = delete;

private:
    Interpreter& in_;
    bool saved_;
};

// The default input stream of LINEIN, CHARIN, LINES and CHARS is the test's
// standard input: at its end at once, so that no call waits for a terminal.
void empty_standard_input() {
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 0), 0);
    ::close(fd);
}

TEST(Robustness, ArbitraryArguments) {
    empty_standard_input();
    static const char* const kPieces[] = {
        "", " ", "a", "ab c", "  x  y  ", "0", "1", "2", "3", "-1", "5", "10", "99999", "2147483647",
        "2147483648", "1.5", "1E3", "e", "N", "M", "L", "T", "B", "S", "x", "\t", "\x00", "\xff\x01",
        "the quick brown fox", "12.0", ".", "?", "?R",
    };
    std::mt19937 rng(12345);
    SafeMode safe(bif_test::interp());
    std::uint32_t options = opt_builtin_word() | opt_bit(OPT_AREXX_BIFS);
    int calls = 0;
    for (int k = 0; k < bif_table_size(); ++k) {
        const BifEntry& row = bif_table()[k];
        if (skipped(row.name)) continue;
        for (int round = 0; round < 150; ++round) {
            bif_test::Args args;
            int n = static_cast<int>(rng() % 6);
            for (int a = 0; a < n; ++a) {
                if (rng() % 7 == 0) {
                    args.push_back(bif_test::omitted);
                    continue;
                }
                std::string v = kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
                if (rng() % 5 == 0) v += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
                args.push_back(v);
            }
            std::string r = bif_test::call(row.name, args, options);
            ++calls;
            // Results of the arbitrary calls stay small: no runaway sizes.
            EXPECT_LT(r.size(), 1u << 28) << row.name;
        }
    }
    EXPECT_GT(calls, 10000);
}

}  // namespace
