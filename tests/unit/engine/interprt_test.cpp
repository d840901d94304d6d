// Depth limits of the clause interpreter, run through the built interpreter
// (its thread has the large stack these need).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::string run_program(const std::string& text) {
    char dir[] = "/tmp/tolmar_interprt_XXXXXX";
    if (!mkdtemp(dir)) return "mkdtemp failed";
    std::string prog = std::string(dir) + "/p.rexx";
    std::ofstream(prog) << text;
    std::string cmd = std::string(TOLMAR_BUILD_DIR "/rexx ") + prog + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    std::remove(prog.c_str());
    rmdir(dir);
    return out;
}

}  // namespace

// The sanitizer build has a lower call-depth limit; the full depth is checked
// in the normal build only.
#ifndef TOLMAR_SANITIZE
TEST(CallDepth, HundredThousandLevelsReturn) {
    EXPECT_EQ(run_program("say depth(100000)\nexit\n"
                          "depth: procedure\n  arg n\n  if n = 0 then return 0\n  return depth(n - 1) + 1\n"),
              "100000\n");
}
#endif

TEST(CallDepth, RunawayRecursionIsTrappedAsError11) {
    EXPECT_EQ(run_program("signal on syntax\ncall f\nf: call f\nsyntax: say rc; exit 0\n"), "11\n");
}
