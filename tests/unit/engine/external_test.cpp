// External routine calls driven in process: what the remembered search
// notices about the routine file between calls.
#include "engine/external.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bifs/functable.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "front/parser.h"
#include "front/tokenised.h"

namespace {

namespace fs = std::filesystem;

struct ExternalTest : ::testing::Test {
    Interpreter& interp = interp_startup();
    fs::path dir;
    std::string saved_macros;
    bool had_macros = false;

    void SetUp() override {
        char tmpl[] = "/tmp/tolmar_external_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        if (const char* m = std::getenv("TOLMAR_MACROS")) {
            had_macros = true;
            saved_macros = m;
        }
        setenv("TOLMAR_MACROS", dir.c_str(), 1);
        external_search_inputs_changed();
    }
    void TearDown() override {
        if (had_macros) setenv("TOLMAR_MACROS", saved_macros.c_str(), 1);
        else unsetenv("TOLMAR_MACROS");
        external_search_inputs_changed();
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Runs a program text as a main program; its RETURN value, or the
    // negated error number when it ends on an error.
    std::string run(const std::string& text) {
        ProgramInfo* saved_program = interp.program;
        CallFrame* saved_frame = interp.frame;
        auto program = interp_program_create(interp, "test", "SYSTEM");
        interp.program = program.get();
        program->has_exit_jump = true;
        std::FILE* sink = interp.diagnostic;
        interp.diagnostic = std::fopen("/dev/null", "w");
        std::string out;
        try {
            clause_create_first_frame(interp, *program);
            program->tree = parse_string(interp, text);
            ArgumentList args;
            StrPtr r = clause_run_main(interp, *program, args);
            out = r ? std::string(r.view()) : "(none)";
        } catch (const ExitJump&) {
            out = program->result ? std::string(program->result.view()) : "(none)";
        }
        std::fclose(interp.diagnostic);
        interp.diagnostic = sink;
        interp.program = saved_program;
        clause_make_frame_current(interp, saved_frame);
        return out;
    }
};

TEST_F(ExternalTest, ChangedFileIsReadAgain) {
    write("changing.rexx", "return 'first'\n");
    EXPECT_EQ(run("return changing()"), "first");
    EXPECT_EQ(run("return changing() changing()"), "first first");
    write("changing.rexx", "return 'second, longer'\n");  // another size
    EXPECT_EQ(run("return changing()"), "second, longer");
    // the same size, a later modification time
    write("changing.rexx", "return 'third, longer!'\n");
    struct timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "changing.rexx").c_str(), times, 0), 0);
    EXPECT_EQ(run("return changing()"), "third, longer!");
    fs::remove(dir / "changing.rexx");
    EXPECT_EQ(run("signal on syntax; return changing(); syntax: return 'error' rc"), "error 43");
}

TEST_F(ExternalTest, ReplacedFileAndNewSearchPlaceAreNoticed) {
    write("moved.rexx", "return 'old file'\n");
    EXPECT_EQ(run("return moved()"), "old file");
    // a new file under the name (another inode)
    write("moved.new", "return 'new file'\n");
    fs::rename(dir / "moved.new", dir / "moved.rexx");
    EXPECT_EQ(run("return moved()"), "new file");
    // another TOLMAR_MACROS finds another file
    fs::create_directory(dir / "other");
    std::ofstream(dir / "other" / "moved.rexx") << "return 'other folder'\n";
    setenv("TOLMAR_MACROS", (dir / "other").c_str(), 1);
    external_search_inputs_changed();
    EXPECT_EQ(run("return moved()"), "other folder");
    // and so does a change made by the program itself
    EXPECT_EQ(run("call value 'TOLMAR_MACROS', '" + dir.string() + "', 'ENVIRONMENT'; return moved()"), "new file");
}

TEST_F(ExternalTest, OnlyRegularFilesAreRoutines) {
    ASSERT_EQ(mkfifo((dir / "pipe.rexx").c_str(), 0600), 0);  // opening it must not wait
    fs::create_directory(dir / "folder.rexx");
    EXPECT_EQ(run("signal on syntax; call pipe; syntax: return rc"), "43");
    EXPECT_EQ(run("signal on syntax; call folder; syntax: return rc"), "43");
}

TEST_F(ExternalTest, SyntaxErrorIsAFailureOfTheRoutine) {
    write("broken.rexx", "say 'x'\nif then\n");
    EXPECT_EQ(run("call broken; return rc"), "35");
    write("broken.rexx", "return 'mended'\n");
    EXPECT_EQ(run("return broken()"), "mended");
}

TEST_F(ExternalTest, EmptyRoutineFileHasNoValue) {
    write("empty.rexx", "");
    EXPECT_EQ(run("call empty; return symbol('RESULT') symbol('RC')"), "LIT LIT");
    EXPECT_EQ(run("signal on syntax; x = empty(); syntax: return rc"), "44");
}

// A routine file holding a tokenised block runs it; a damaged block is a
// failure of the routine (error 3), not a routine that is missing.
TEST_F(ExternalTest, TokenisedRoutineFiles) {
    std::string block;
    tokenise_text(interp, "parse arg n\nif n > 1 then return n * twice(n - 1)\nreturn 2\n", &block);
    write("twice.rexx", block);
    EXPECT_EQ(run("return twice(4)"), "48");
    block[block.size() - 1] ^= 1;
    write("damaged.rexx", block);
    EXPECT_EQ(run("call damaged; return rc"), "3");
    EXPECT_EQ(run("signal on syntax; return damaged(); syntax: return rc"), "44");
}

}  // namespace
