// The program search, the exit status of a result, and file reading.
#include "core/main.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/interp_state.h"

namespace {

namespace fs = std::filesystem;

// A temporary tree: macros/, work/ (the current directory), bin1/, bin2/,
// with TOLMAR_MACROS, PATH and TOLMAR_SUFFIXES saved and restored.
class FindProgram : public ::testing::Test {
protected:
    // Builds the tree, moves into work/ and saves the three variables before changing them, so
    // TearDown can put back what was there.
    void SetUp() override {
        char tmpl[] = "/tmp/tolmar-find-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // find_program returns real paths. The root is resolved first so that the expected paths
        // still match when /tmp is a symbolic link.
        root_ = fs::canonical(tmpl);
        for (const char* d : {"macros", "work", "bin1", "bin2", "work/sub"}) fs::create_directories(root_ / d);
        old_cwd_ = fs::current_path();
        fs::current_path(root_ / "work");
        for (const char* v : {"TOLMAR_MACROS", "PATH", "TOLMAR_SUFFIXES"}) {
            const char* value = std::getenv(v);
            // An unset variable is saved as nullopt, which keeps it apart from one set to an empty
            // string. TearDown unsets the first and restores the second.
            saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("TOLMAR_MACROS");
        unsetenv("TOLMAR_SUFFIXES");
        // Only the two test directories are on PATH, so programs installed on the machine cannot
        // turn up in a result.
        setenv("PATH", join({dir("bin1"), ":", dir("bin2")}).c_str(), 1);
    }
    void TearDown() override {
        // Leaves work/ before the tree is removed, so the process does not stay in a deleted
        // directory.
        fs::current_path(old_cwd_);
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(root_);
    }
    std::string dir(const char* rel) const { return (root_ / rel).string(); }
    static std::string join(std::initializer_list<std::string> parts) {
        std::string out;
        for (const std::string& p : parts) out.append(p);
        return out;
    }
    // Creates a small program and returns the full path a search should give. The stream is a
    // temporary, so the file is written and closed by the end of that statement, and its first
    // byte is the 's' that find checks.
    std::string touch(const std::string& rel) {
        std::ofstream(root_ / rel) << "say 'x'\n";
        return (root_ / rel).string();
    }
    // The name find_program returns ("" for none), checking the stream.
    std::string find(const std::string& name) {
        // The pointer starts as a non-null dummy, so a null after a failed search proves that
        // find_program stored it. The dummy must never be used as a stream.
        std::FILE* f = reinterpret_cast<std::FILE*>(1);
        StrPtr s = find_program(interp_startup(), name, &f);
        if (!s) {
            EXPECT_EQ(f, nullptr) << name;
            return "";
        }
        EXPECT_NE(f, nullptr) << name;
        if (f) {
            char c = 0;
            EXPECT_EQ(std::fread(&c, 1, 1, f), 1u) << name;  // open for reading, at the start
            EXPECT_EQ(c, 's');
            // The stream of a successful search belongs to the caller, who has to close it.
            std::fclose(f);
        }
        return std::string(s.view());
    }

    fs::path root_;
    fs::path old_cwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FindProgram, CurrentDirectoryWithExtensions) {
    std::string p = touch("work/prog.rexx");
    EXPECT_EQ(find("prog"), p);
    EXPECT_EQ(find("prog.rexx"), p);  // a name with an extension is tried as it is
    EXPECT_EQ(find("nothing"), "");
    EXPECT_EQ(find(""), "");
}

// The first pair of files puts rex before rx, the second puts cmd before rx.
TEST_F(FindProgram, BuiltinExtensionOrder) {
    touch("work/p.rx");
    std::string rex = touch("work/p.rex");
    EXPECT_EQ(find("p"), rex);  // rexx, rex, cmd, rx
    std::string cmd = touch("work/q.cmd");
    touch("work/q.rx");
    EXPECT_EQ(find("q"), cmd);
}

TEST_F(FindProgram, PlainNameFirstInTheCurrentDirectory) {
    std::string plain = touch("work/tool");
    touch("work/tool.rexx");
    EXPECT_EQ(find("tool"), plain);
}

// A directory can match the plain name, but it only makes the search go on with the extensions.
// With nothing else to find, as for "only", the result is none.
TEST_F(FindProgram, DirectoryNamedLikeTheProgramIsSkipped) {
    fs::create_directories(root_ / "work/build");
    std::string p = touch("work/build.rexx");
    EXPECT_EQ(find("build"), p);
    fs::create_directories(root_ / "work/only");
    EXPECT_EQ(find("only"), "");
}

TEST_F(FindProgram, MacrosBeforeCurrentDirectoryBeforePath) {
    touch("work/m.rexx");
    touch("bin1/m.rexx");
    std::string macro = touch("macros/m.rexx");
    // The list mixes ":" and ";", has empty entries at both ends and names a directory that does
    // not exist. None of these may stop the search before macros/.
    setenv("TOLMAR_MACROS", join({":", dir("nowhere"), ";", dir("macros"), ":"}).c_str(), 1);
    EXPECT_EQ(find("m"), macro);
    unsetenv("TOLMAR_MACROS");
    // Without the macro list the copy in work/ wins over the one in bin1/.
    EXPECT_EQ(find("m"), (root_ / "work/m.rexx").string());
}

TEST_F(FindProgram, PathDirectoriesInOrderAndWithoutPlainName) {
    std::string second = touch("bin2/onpath.rex");
    EXPECT_EQ(find("onpath"), second);
    std::string first = touch("bin1/onpath.rexx");
    EXPECT_EQ(find("onpath"), first);
    touch("bin1/bare");  // PATH entries never give the plain name
    EXPECT_EQ(find("bare"), "");
    std::string as_is = touch("bin2/named.rx");
    EXPECT_EQ(find("named.rx"), as_is);  // a name with an extension is tried as it is
    // The doubled ";" leaves an empty entry between the two directories, which has to be passed
    // over.
    setenv("PATH", join({dir("bin1"), ";;", dir("bin2"), "/"}).c_str(), 1);
    EXPECT_EQ(find("named.rx"), as_is);  // ";" lists and a trailing "/" work too
}

// "x.rexx" already ends in a known extension, so it is tried only as it stands, and x.rexx.rexx is
// not considered.
TEST_F(FindProgram, NameEndingInAnExtensionIsNotExtended) {
    touch("work/x.rexx.rexx");
    EXPECT_EQ(find("x.rexx"), "");
    touch("work/y.REX.rexx");
    EXPECT_EQ(find("y.REX"), "");  // the extension matches regardless of case
}

TEST_F(FindProgram, SuffixesComeFirst) {
    touch("work/s.rexx");
    std::string bar = touch("work/s.bar");
    // Blanks, a leading dot and empty entries are dropped, which leaves foo and bar ahead of the
    // four built-in extensions. As there is no s.foo, s.bar is found before s.rexx.
    setenv("TOLMAR_SUFFIXES", " .foo,, bar;", 1);
    EXPECT_EQ(find("s"), bar);
    EXPECT_EQ(main_extensions(), (std::vector<std::string>{"foo", "bar", "rexx", "rex", "cmd", "rx"}));
    touch("work/t.foo.rexx");
    EXPECT_EQ(find("t.foo"), "");  // an extension of the suffix list counts too
}

// A slash in the name switches off the directory search: "nosub/prog" finds nothing although bin1/
// holds a prog.rexx.
TEST_F(FindProgram, NamesWithASlashAreTriedOnlyThere) {
    std::string sub = touch("work/sub/prog.rexx");
    touch("bin1/prog.rexx");
    EXPECT_EQ(find("sub/prog"), sub);
    EXPECT_EQ(find("./sub/prog.rexx"), sub);  // the result is the real path
    EXPECT_EQ(find((root_ / "work/sub/prog").string()), sub);
    EXPECT_EQ(find("nosub/prog"), "");
}

TEST_F(FindProgram, UnreadableFileIsNotFound) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::string p = touch("work/locked.rexx");
    chmod(p.c_str(), 0);
    EXPECT_EQ(find("locked"), "");
}

TEST(ExitStatus, WholeNumbersOnly) {
    Interpreter& interp = interp_startup();
    // Text that is not a whole number gives 0, while "3.0" and "1E2" count as whole. 256 comes
    // back unreduced, so this function does not cut the status to eight bits.
    const std::pair<const char*, int> cases[] = {
        {"3", 3}, {" -7 ", -7}, {"3.0", 3}, {"1E2", 100}, {"abc", 0}, {"3.5", 0}, {"", 0}, {"256", 256},
    };
    for (auto [text, status] : cases) {
        StrPtr s = str_from_c(interp, text);
        EXPECT_EQ(main_status_of_result(interp, s.get()), status) << text;
    }
    // A program that returns no result at all also ends with 0.
    EXPECT_EQ(main_status_of_result(interp, nullptr), 0);
}

TEST(ReadFile, WholeFileAndPipe) {
    // The text is 100003 bytes long, too much for one small read, and its different ending shows
    // up a lost tail.
    std::string text(100000, 'a');
    text += "end";
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::string got;
    EXPECT_TRUE(main_read_file(f, got));  // reads from the start even after writing
    EXPECT_EQ(got, text);
    std::fclose(f);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "piped", 5), 5);
    // The write end must be closed before reading. While it is open the reader never sees the end
    // of the data and would wait forever.
    close(fds[1]);
    std::FILE* p = fdopen(fds[0], "rb");
    // got still holds the long text of the first read, so the comparison also shows that the old
    // contents are replaced, not extended.
    EXPECT_TRUE(main_read_file(p, got));  // cannot seek: read to the end
    EXPECT_EQ(got, "piped");
    std::fclose(p);
}

TEST(OwnExecutable, FromProc) {
    // The name passed in is relative and made up, so an absolute path to an existing file cannot
    // have come from it.
    std::string self = main_own_executable("relative/name");
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(fs::exists(self));
}

// Programs run one after the other in one process (as the fuzzing programs
// do): a syntax error in the third is reported without looking at the first
// program's last clause, whose tree went with the second (empty) program,
// and the file of a program that failed to parse does not stay open.
TEST(MainRun, LaterProgramsDoNotSeeEarlierOnes) {
    fs::path dir = fs::temp_directory_path() / ("tolmar-main-run-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "first.rexx") << "x = 1\ny = x + 1\n";
    std::ofstream(dir / "empty.rexx") << "/* nothing */\n";
    std::ofstream(dir / "third.rexx") << "say 1 +\n";
    std::string first = (dir / "first.rexx").string(), empty = (dir / "empty.rexx").string(),
                third = (dir / "third.rexx").string();
    char arg0[] = "rexx";
    char* argv1[] = {arg0, first.data(), nullptr};
    char* argv2[] = {arg0, empty.data(), nullptr};
    char* argv3[] = {arg0, third.data(), nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(main_run(2, argv1), 0);
    EXPECT_EQ(main_run(2, argv2), 0);
    EXPECT_NE(main_run(2, argv3), 0);
    // a syntax error leaves no program file open for the next run
    auto open_descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    auto before = open_descriptors();
    for (int k = 0; k < 20; ++k) main_run(2, argv3);
    EXPECT_EQ(open_descriptors(), before);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("third.rexx"), std::string::npos) << err;
    fs::remove_all(dir);
}

}  // namespace

// The stack the program entry switches to is the one the depth checks
// measure against while the interpreter runs on it; any other address is
// measured against its thread's stack, and a forgotten stack is unknown.
TEST(NativeStack, GivenStackThenTheThreads) {
    alignas(16) static char given[1 << 16];
    auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    std::uintptr_t low = 0;
    std::size_t size = 0;
    interp_set_native_stack(given, sizeof given);
    EXPECT_TRUE(interp_native_stack(at(given + 100), low, size));
    EXPECT_EQ(low, at(given));
    EXPECT_EQ(size, sizeof given);
    const std::uintptr_t here = at(__builtin_frame_address(0));
    ASSERT_TRUE(interp_native_stack(here, low, size));
    EXPECT_TRUE(here >= low && here - low <= size);
    EXPECT_NE(low, at(given));
    interp_set_native_stack(nullptr, 0);
    EXPECT_FALSE(interp_native_stack(at(given + 100), low, size));
}
