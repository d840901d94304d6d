// The standard streams: SAY, LINEOUT and CHAROUT to standard output in one
// order, LINEIN, PARSE LINEIN, PULL and CHARIN sharing standard input, and
// the counts of what is left on redirected files and pipes.
#include "stream_program_support.h"

namespace {

using Standard = stream_test::StreamProgram;

TEST_F(Standard, OutputKeepsItsOrder) {
    const char* program = R"(say 'one'
call lineout 'STDOUT', 'two'
call charout , 'thr'
call charout 'stdout', 'ee'
say
call lineout '<stdout>', 'four'
call lineout 'stderr', 'to error'
say 'five'
)";
    auto o = run(program);
    EXPECT_EQ(o.out, "one\ntwo\nthree\nfour\nfive\n");
    EXPECT_EQ(o.err, "to error\n");
    EXPECT_EQ(run(program, "", "", "", true).out, "one\ntwo\nthree\nfour\nfive\n");
}

TEST_F(Standard, InputIsSharedInOrder) {
    auto o = run(R"(say linein()
parse linein a
pull b
say a b charin() || charin(, , 3)
say '['linein('STDIN')']' linein() stream('<stdin>')
say '['linein()']' stream('<stdin>') stream('stdin')
)", "first\nsecond\nthird\nxyzw\nlast\n");
    EXPECT_EQ(o.out, "first\nsecond THIRD xyzw\n[] last READY\n[] NOTREADY READY\n");
}

// Reading to the end by the counts stops at the end, whether standard input
// is a file or a pipe, and reads every byte once.
TEST_F(Standard, CountsOnFilesAndPipes) {
    const char* lines = "n = 0; do while lines() > 0; call linein; n = n + 1; end; say n lines()\n";
    const char* chars = "s = ''; do while chars() > 0; s = s || charin(); end; say c2x(s) chars()\n";
    EXPECT_EQ(run(lines, "a\nb\r\nc").out, "3 0\n");
    EXPECT_EQ(run(lines, "", "", "printf 'a\\nb\\r\\nc'").out, "3 0\n");
    EXPECT_EQ(run(chars, "ab\n").out, "61620A 0\n");
    EXPECT_EQ(run(chars, "", "", "printf 'ab\\n'").out, "61620A 0\n");
    EXPECT_EQ(run("say lines(, 'C'); call linein; say lines(, 'C')\n", "1\n2\n3\n").out, "3\n2\n");
}

TEST_F(Standard, PullAtTheEndOfInput) {
    auto o = run("pull a; pull b; say '['a']' '['||b']' queued()\n", "x\n");
    EXPECT_EQ(o.out, "[X] [] 0\n");
}

TEST_F(Standard, DefaultStreamsCannotBeOpened) {
    auto o = run(R"(say stream('stdin', 'C', 'OPEN READ') stream('stdin') stream('stdin', 'D')
say open('STDOUT') stream('stdout') close('stdout') lineout('stdout', 'lost')
say stream('stdout', 'C', 'RESET') lineout('stdout', 'after the reset')
say stream('<stdout>', 'C', 'QUERY SIZE')'|'stream('<stdout>', 'C', 'QUERY STREAMTYPE')
)");
    EXPECT_EQ(o.out,
              "READY: ERROR Can't open a default stream\n"
              "1 ERROR 1 1\n"
              "after the reset\n"
              "READY 0\n"
              "|TRANSIENT\n");
}

}  // namespace

namespace {

// Trace lines sent to standard output keep their place among SAY's lines.
TEST_F(Standard, TraceLinesInOrder) {
    auto o = run("options STDOUT_FOR_STDERR\ntrace r\nsay 'x'\ncall lineout 'STDOUT', 'y'\n");
    EXPECT_EQ(o.out,
              "     3 *-* say 'x'\n"
              "x\n"
              "     4 *-* call lineout 'STDOUT', 'y'\n"
              "y\n");
}

}  // namespace
