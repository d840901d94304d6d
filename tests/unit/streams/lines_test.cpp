// Line transfers on files: LINEIN, LINEOUT, LINES, the line definition, the
// states and NOTREADY, bad files, and output kept until the program ends.
#include "stream_program_support.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using stream_test::StreamProgram;
using namespace std::string_literals;

using Lines = StreamProgram;

TEST_F(Lines, WrittenThenReadBack) {
    // LINEOUT without data closes the file, so the reading that follows starts at the first line.
    // The second such call does the same after the end was reached, which is why 'alpha' comes
    // once more.
    auto o = Lines::run(R"(f = 'data.txt'
say lineout(f, 'alpha') lineout(f, '') lineout(f, 'gamma')
say lineout(f)
say lines(f) lines(f, 'C') lines(f, 'N')
do while lines(f) > 0
  say '['linein(f)']'
end
say lines(f, 'C') stream(f)
say '['linein(f)']' stream(f) stream(f, 'D')
call lineout f
say linein(f)
options NOFAST_LINES_BIF_DEFAULT
say lines(f)
)");
    EXPECT_EQ(o.err, "");
    // LINES alone and with 'N' only tells whether a line is left, so it says 1 where 'C' counts 3.
    // After NOFAST_LINES_BIF_DEFAULT the plain call counts too and gives 2. The state stays READY
    // after the last line and changes with the read that finds nothing.
    EXPECT_EQ(o.out,
              "0 0 0\n0\n1 3 1\n[alpha]\n[]\n[gamma]\n0 READY\n[] NOTREADY EOF on line input\nalpha\n2\n");
    EXPECT_EQ(get("data.txt"), "alpha\n\ngamma\n");
}

// A line ends at LF, CR LF or a lone CR; the last line needs no end.
TEST_F(Lines, LineEnds) {
    // The 3: in each result is fixed text, so "3:2" means a count of 2. In "a\r\r\nb" the first CR
    // ends "a" and the CR LF behind it ends an empty line, which makes three lines. The case with
    // a zero byte needs the s suffix, or the string would stop there.
    struct Case {
        std::string bytes;
        std::string out;  // the count, then each line read and the count after it
    } cases[] = {
        {"a\r\nb", "3:2 [a] 1 [b] 0"},
        {"a\r\r\nb", "3:3 [a] 2 [] 1 [b] 0"},
        {"a\nb\rc\r\n\nd\n", "3:5 [a] 4 [b] 3 [c] 2 [] 1 [d] 0"},
        {"\x01\x00\xff\n"s, "3:1 [\x01\x00\xff] 0"s},
        {"", "3:0"},
        {"x", "3:1 [x] 0"},
    };
    for (const Case& c : cases) {
        put("in.txt", c.bytes);
        // The count is asked for again after each read, so it has to agree with the splitting done
        // by LINEIN at every step.
        auto o = Lines::run(R"(f = 'in.txt'
s = '3:'lines(f, 'C')
do while lines(f) > 0
  s = s '['linein(f)']' lines(f, 'C')
end
say s
)");
        EXPECT_EQ(o.out, c.out + "\n") << c.bytes;
    }
}

TEST_F(Lines, EndOfFileStates) {
    put("in.txt", "a\r\nb");
    // Reading "b", which has no line end, is a full success and leaves READY. Only the third read
    // fails, the fourth stays NOTREADY, and a read with a line number clears the state.
    auto o = Lines::run(R"(f = 'in.txt'
say linein(f) stream(f) linein(f) stream(f) lines(f, 'C')
say '['linein(f)']' stream(f) stream(f, 'D')
say '['linein(f)']' stream(f)
say '['linein(f, 1)']' stream(f)
)");
    EXPECT_EQ(o.out, "a READY b READY 0\n[] NOTREADY EOF on line input\n[] NOTREADY\n[a] READY\n");
}

// An exact count is kept while lines are read and forgotten by anything
// that moves the read position or changes the file.
TEST_F(Lines, CachedCountFollowsChanges) {
    put("five.txt", "1\n2\n3\n4\n5\n");
    auto o = Lines::run(R"(f = 'five.txt'
call linein f; call linein f
s = lines(f, 'C')
call linein f
s = s lines(f, 'C')
call charin f, 1, 0
s = s lines(f, 'C')
call linein f
s = s lines(f, 'C')
call lineout f, 'six'
s = s lines(f, 'C')
call linein f, 1, 0
s = s lines(f, 'C')
say s
)");
    EXPECT_EQ(o.out, "3 2 5 4 5 6\n");
}

TEST_F(Lines, LineoutAppendsToAnExistingFile) {
    put("old.txt", "a\n");
    // The first LINEOUT to a file that has contents starts at its end.
    auto o = Lines::run("call lineout 'old.txt', 'b'\n");
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(get("old.txt"), "a\nb\n");
    if (::geteuid() == 0) return;  // permissions do not hold for the superuser
    ::chmod(path("old.txt").c_str(), 0200);
    // The file now has write permission only, so LINEOUT must manage without reading it.
    // Permission to read is given back before the contents are compared.
    o = Lines::run("call lineout 'old.txt', 'c'\n");
    ::chmod(path("old.txt").c_str(), 0600);
    EXPECT_EQ(get("old.txt"), "a\nb\nc\n");
}

TEST_F(Lines, LineNumbers) {
    put("five.txt", "l1\nl2\r\nl3\rl4\nl5\n");
    auto o = Lines::run(R"(f = 'five.txt'
say linein(f, 4) linein(f, 2) linein(f) linein(f, 1)
say '['linein(f, 9)']' stream(f) linein(f, 5) linein(f, 3, 0)linein(f)
)");
    EXPECT_EQ(o.out, "l4 l2 l3 l1\n[] NOTREADY l5 l3\n");
}

// With LINEOUTTRUNC (the default) a line written in the middle of a file
// ends it there; without, the old bytes behind it stay.
TEST_F(Lines, WritingAtALine) {
    put("t.txt", "1\n2\n3\n4\n5\n");
    put("k.txt", "1\n2\n3\n4\n5\n");
    auto o = Lines::run(R"(call lineout 't.txt', 'x', 2
options NOLINEOUTTRUNC
call lineout 'k.txt', 'y', 2
say lineout('k.txt', , 1) lines('t.txt', 'C')
)");
    EXPECT_EQ(o.out, "0 2\n");
    EXPECT_EQ(get("t.txt"), "1\nx\n");
    EXPECT_EQ(get("k.txt"), "1\ny\n3\n4\n5\n");
}

TEST_F(Lines, BadFiles) {
    ::mkdir(path("sub").c_str(), 0700);
    // LINEOUT returns the number of lines not written, hence 1 on failure. /dev/full can be opened
    // but refuses every write, so its error belongs to the write and not to the opening. The name
    // with a zero byte comes last because it raises a syntax error, which ends the sequence.
    auto o = Lines::run(R"(say '['linein('nosuch')']' stream('nosuch') stream('nosuch', 'D')
say '['linein('sub')']' stream('sub') stream('sub', 'D')
say lineout('sub', 'x') stream('sub', 'D')
say lineout('/dev/full', 'x') stream('/dev/full') stream('/dev/full', 'D')
say lines('nosuch') stream('nosuch')
signal on syntax
say linein('a'||'00'x||'b')
syntax: say condition('D')
)");
    // The message contains a real zero byte, so the literal needs the s suffix to be compared in
    // full.
    EXPECT_EQ(o.out,
              "[] ERROR No such file or directory\n"
              "[] ERROR Is a directory\n"
              "1 Is a directory\n"
              "1 ERROR No space left on device\n"
              "0 ERROR\n"
              "Error 40.27: LINEIN argument 1, must be a valid stream name; found \"a\0b\"\n"s);
}

TEST_F(Lines, NotreadyTraps) {
    // SIGL is compared with line numbers of this program, so adding or removing a line above a
    // trapped call changes the expected 7, 9, 10 and 13. The second spelling of /dev/full names a
    // separate stream, one that has no earlier error.
    auto o = Lines::run(R"(signal on notready
x = linein('nosuch')
say 'not reached'
notready:
say condition('C') condition('I') condition('D') stream('nosuch')
call on notready name caught
x = linein('nosuch')
say 'after' x'.' stream('nosuch')
r = lineout('/dev/full', 'a')
s = lineout('/dev/full', 'b')
say 'written' r s stream('/dev/full')
f = '/dev/../dev/full'
say 'quiet' lineout(f, 'p') lineout(f, 'q') charout(f, 'xyz') stream(f)
exit
caught:
say 'caught' condition('C') condition('I') condition('D') sigl
return
)");
    // SIGNAL ON leaves the clause, so 'not reached' is missing, while CALL ON runs the handler
    // after the clause and the program goes on. A stream already in ERROR raises the condition
    // again with its next failure. The three failures in the last SAY lead to one call, made after
    // 'quiet' is printed. CHAROUT counts characters not written, hence the 3.
    EXPECT_EQ(o.out,
              "NOTREADY SIGNAL nosuch ERROR\n"
              "caught NOTREADY CALL nosuch 7\n"
              "after . ERROR\n"
              "caught NOTREADY CALL /dev/full 9\n"
              "caught NOTREADY CALL /dev/full 10\n"
              "written 1 1 ERROR\n"
              "quiet 1 1 3 ERROR\n"
              "caught NOTREADY CALL /dev/../dev/full 13\n");
}

// Output kept back for a regular file is written however the program ends.
TEST_F(Lines, OutputWrittenAtEveryEnd) {
    // The program ends normally, by EXIT, or by an error. An error number becomes a negative
    // return code, of which the exit status keeps the low eight bits: 256 - 42 is 214.
    struct Case {
        const char* ending;
        int rc;
    } cases[] = {{"", 0}, {"exit 3", 3}, {"x = 1 / 0", 256 - 42}, {"call nosuch", 256 - 43}};
    for (const Case& c : cases) {
        ::unlink(path("out.txt").c_str());
        // The program never closes the file itself. It is removed before each case because LINEOUT
        // appends, and lines from an earlier case would spoil the comparison.
        auto o = Lines::run(std::string("do i = 1 to 3; call lineout 'out.txt', 'line' i; end\n") + c.ending + "\n");
        EXPECT_EQ(o.rc, c.rc) << c.ending;
        EXPECT_EQ(get("out.txt"), "line 1\nline 2\nline 3\n") << c.ending;
    }
}

TEST_F(Lines, LongLineAndNoFinalLineEnd) {
    // 10 << 20 is 10485760 bytes, so the line runs over many blocks of the reader and must be put
    // together again.
    std::string big(10 << 20, 'x');
    put("big.txt", "a\n" + big + "\nz");
    auto o = Lines::run(R"(f = 'big.txt'
a = linein(f); b = linein(f); c = linein(f)
say a length(b) (b = copies('x', length(b))) c lines(f, 'C') stream(f)
)");
    // The comparison inside the program checks the contents as well as the length. The final "z"
    // has no line end and is still read with the state READY.
    EXPECT_EQ(o.out, "a 10485760 1 z 0 READY\n");
}

TEST_F(Lines, FifoWithoutPeer) {
    // Without the pipe, LINEOUT would create a regular file of that name and the test would prove
    // nothing, so a failure here ends it.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // No other process opens the pipe. Both calls must answer at once: an open that waited for the
    // other end would hang the test. Reading finds the end of input, and writing fails with an
    // error.
    auto o = Lines::run(R"(say '['linein('pipe')']' stream('pipe')
say lineout('pipe', 'x') stream('pipe') stream('pipe', 'D')
)");
    EXPECT_EQ(o.out, "[] NOTREADY\n1 ERROR No such device or address\n");
}

TEST_F(Lines, SafeModeRefusesWriting) {
    put("in.txt", "one\n");
    // An entry with a bracket is an expected error, written as its number, a blank and the
    // message; the others are expected output. Reading must go on working, so the first and last
    // cases succeed.
    struct Case {
        const char* call;
        const char* out;
    } cases[] = {
        {"say linein('in.txt') lines('in.txt', 'C')", "one 0\n"},
        {"call lineout 'x.txt', 'y'", "95.1 [LINEOUT invalid in \"safe\" mode]\n"},
        {"call charout 'x.txt', 'y'", "95.1 [CHAROUT invalid in \"safe\" mode]\n"},
        {"call lineout , 'y'", "95.1 [LINEOUT invalid in \"safe\" mode]\n"},
        {"call open 'x.txt', 'W'", "95.2 [OPEN argument 2 invalid in \"safe\" mode]\n"},
        {"call stream 'x.txt', 'C', 'OPEN WRITE'",
         "95.4 [STREAM argument 3: Opening files for WRITE access invalid in \"safe\" mode]\n"},
        {"call stream 'x.txt', 'C', 'open both append'",
         "95.4 [STREAM argument 3: Opening files for WRITE access invalid in \"safe\" mode]\n"},
        {"call stream 'x.txt', 'C', 'CREATE'",
         "95.4 [STREAM argument 3: Opening files for WRITE access invalid in \"safe\" mode]\n"},
        {"call stream 'in.txt', 'C', 'SEEK 1 WRITE'",
         "95.4 [STREAM argument 3: Opening files for WRITE access invalid in \"safe\" mode]\n"},
        {"say stream('in.txt', 'C', 'OPEN READ') linein('in.txt')", "READY: one\n"},
    };
    for (const Case& c : cases) {
        // The -r argument starts the program in safe mode.
        auto o = Lines::run(std::string(c.call) + "\n", "", "-r");
        std::string want = c.out;
        if (want.find('[') != std::string::npos) {
            // The message begins at index 5, after "95.1 ", and the length size - 6 also leaves
            // out the final line end. The digit at index 3 is the subnumber, checked separately
            // because the error output has other text between the two.
            EXPECT_NE(o.err.find(want.substr(5, want.size() - 6)), std::string::npos) << c.call << ": " << o.err;
            EXPECT_NE(o.err.find("Error 95." + want.substr(3, 1)), std::string::npos) << c.call << ": " << o.err;
        } else {
            EXPECT_EQ(o.out, want) << c.call;
        }
    }
    // The refusals have to come before the file is created, so x.txt must not exist after any of
    // the calls.
    EXPECT_NE(::access(path("x.txt").c_str(), F_OK), 0);
}

}  // namespace

namespace {

// Many lines across the 64 KiB blocks of the reader, written and read back
// by the loops that take the shortest paths, and line ends of every kind
// falling on the edges of the blocks.
TEST_F(Lines, ManyLinesAcrossBlocks) {
    // In REXX // is the remainder, so the letter repeats every 26 lines and the length, 0 to 36,
    // every 37. The two together repeat only after 962 lines, so a line taken from a neighbouring
    // place is noticed. The list of numbers then jumps back and forth, with some steps of a single
    // line.
    auto o = Lines::run(R"(f = 'many.txt'
do i = 1 to 30000
  call lineout f, copies(d2c(65 + i // 26), i // 37)
end
call lineout f
bad = 0; n = 0
do while lines(f) > 0
  n = n + 1
  if linein(f) \== copies(d2c(65 + n // 26), n // 37) then bad = bad + 1
end
say n bad
w = '29990 20000 29999 2 15000 14990 30000 1'
do j = 1 to words(w)
  k = word(w, j)
  if linein(f, k) \== copies(d2c(65 + k // 26), k // 37) then say 'line' k 'differs'
end
)");
    EXPECT_EQ(o.out, "30000 0\n");
    std::string bytes;
    int lines = 0;
    std::size_t total = 0;
    const char* ends[] = {"\n", "\r\n", "\r"};
    // Stops once there are at least three blocks of 64 KiB.
    for (int i = 0; bytes.size() < 3 * 65536; ++i) {
        // 7919 leaves 119 when divided by 300, which shares no factor with 300, so the lengths run
        // through all values from 1 to 300 in scattered order: 1, 120, 239, 58 and so on. That
        // spreads the line ends over different places relative to the block edges.
        std::size_t len = static_cast<std::size_t>(1 + i * 7919 % 300);  // (an empty line after a CR would make a CR LF)
        bytes.append(len, 'x');
        bytes += ends[i % 3];
        ++lines;
        // Counts the text without line ends, as LENGTH of LINEIN does.
        total += len;
    }
    put("mixed.txt", bytes);
    // The first loop reads straight through; the second asks for lines by number, backward,
    // forward and one twice.
    o = Lines::run(R"(f = 'mixed.txt'
n = 0; c = 0
do while lines(f) > 0
  n = n + 1; c = c + length(linein(f))
end
say n c
w = '1000 999 998 1 1002 1001 1003 1002' n
do j = 1 to words(w)
  k = word(w, j)
  say k length(linein(f, k))
end
)");
    std::string want = std::to_string(lines) + " " + std::to_string(total) + "\n";
    for (int k : {1000, 999, 998, 1, 1002, 1001, 1003, 1002, lines})
        want += std::to_string(k) + " " + std::to_string(1 + (k - 1) * 7919 % 300) + "\n";
    EXPECT_EQ(o.out, want);
}

}  // namespace

namespace {

// A file cut short or removed while a stream has it open (here by a
// command, before which the streams release their handles).
TEST_F(Lines, FileChangedWhileOpen) {
    put("t.txt", "one\ntwo\nthree\n");
    put("d.txt", "one\ntwo\n");
    // One line is read from each file first, so both streams hold a position when the command
    // runs. For t.txt that is character 5, beyond the two bytes that remain.
    auto o = Lines::run(R"(say linein('t.txt') linein('d.txt')
address system 'truncate -s 2 t.txt; rm d.txt'
say '['linein('t.txt')']' stream('t.txt') lines('t.txt') chars('t.txt') lines('t.txt', 'C')
say '['linein('d.txt')']' stream('d.txt') stream('d.txt', 'D')
say linein('t.txt', 1) stream('t.txt')
)");
    EXPECT_EQ(o.out,
              "one one\n"
              "[] NOTREADY 0 0 0\n"
              "[] ERROR No such file or directory\n"
              "on READY\n");
}

}  // namespace

namespace {

// LINEOUT without data forgets the stream; under STRICT_ANSI it only
// releases the handle and the positions stay.
TEST_F(Lines, LineoutWithoutDataUnderStrictAnsi) {
    put("s.txt", "a\nb\n");
    auto o = Lines::run(R"(f = 's.txt'
a = linein(f); r = lineout(f); b = linein(f)
options STRICT_ANSI
c = linein(f, 1); r = r lineout(f); d = linein(f)
say a b c d r
)");
    EXPECT_EQ(o.out, "a a a b 0 0\n");
}

}  // namespace

namespace {

TEST_F(Lines, FileNamesCompareByteForByte) {
    // The names differ only in case, and DATA.TXT is never written, so its UNKNOWN shows that it
    // was matched with neither of the others. The test needs a file system that keeps such names
    // apart.
    auto o = Lines::run(R"(call lineout 'Data.txt', 'upper'
call lineout 'data.txt', 'lower'
say stream('Data.txt') stream('DATA.TXT') linein('Data.txt', 1) linein('data.txt', 1)
)");
    EXPECT_EQ(o.out, "READY UNKNOWN upper lower\n");
    EXPECT_EQ(get("Data.txt"), "upper\n");
    EXPECT_EQ(get("data.txt"), "lower\n");
}

}  // namespace
