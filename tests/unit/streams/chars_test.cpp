// Character transfers and positioning: CHARIN, CHAROUT, CHARS, the read and
// write positions by characters and by lines, at and past both ends.
#include "stream_program_support.h"

#include <string>

namespace {

using Chars = stream_test::StreamProgram;

// The second CHAROUT starts at character 2, so 'abc' becomes 'ade', still three characters. A
// CHARIN with length 0 only moves the read position: it returns nothing, and the next read starts
// at 3 and gets 'e'.
TEST_F(Chars, WrittenAndReadBack) {
    auto o = run(R"(f = 'c.txt'
say charout(f, 'abc') charout(f, 'de', 2) chars(f)
say charin(f) '['charin(f, 3, 0)']' charin(f, , 5) stream(f) stream(f, 'D')
say '['charin(f)']' stream(f) charin(f, 1, 3) stream(f)
say charout(f) charout(f, 'x') charin(f, 1, 9)
say chars('other.txt') stream('other.txt')
)");
    EXPECT_EQ(o.err, "");
    // A read that gets fewer characters than it asked for leaves the state READY and only sets the
    // description. NOTREADY comes with the next read, which gets nothing, and a read at an
    // explicit position makes the stream READY again.
    EXPECT_EQ(o.out,
              "0 0 3\n"
              "a [] e READY EOF on char input\n"
              "[] NOTREADY ade READY\n"
              "0 0 adex\n"
              "0 UNKNOWN\n");
    // CHAROUT without data sent the write position back to the end, so 'x' follows 'ade' instead
    // of landing at some earlier place.
    EXPECT_EQ(get("c.txt"), "adex");
}

// The ends of a 10-character file: reading stops at the last character,
// writing one behind it. (RESET clears the state; the description of the
// last failure stays.)
TEST_F(Chars, PositionsAtAndPastTheEnds) {
    put("ten.txt", "0123456789");
    // The trap is set inside the subroutine, so its RETURN goes back to the clause after the
    // failing CALL and the remaining seeks still run.
    auto o = run(R"(f = 'ten.txt'
call seek 'SEEK <0 WRITE'; call seek 'SEEK <0 READ'
call seek 'SEEK =11 READ'; call seek 'SEEK 11 WRITE'
call seek 'SEEK 12 WRITE'; call seek 'SEEK 0 READ'
call seek 'SEEK 1 READ'; call seek 'SEEK +2 READ'; call seek 'SEEK -1 READ'; call seek 'SEEK -5 READ'
call seek 'POSITION =10 READ CHAR'; say charin(f)
call seek 'SEEK 99999999999999999999 READ'
say charin(f, 10) '['charin(f, 11)']' stream(f, 'D')
exit
seek:
  signal on syntax
  r = stream(f, 'C', arg(1))
  say left(arg(1), 22) r stream(f) stream(f, 'D')
  call stream f, 'C', 'RESET'
  return
syntax: say condition('D'); return
)");
    // With ten characters, the end counts as 10 for reading and 11 for writing, so 11 is an error
    // for READ and valid for WRITE. Relative seeks build on the last good one: 1, then +2 gives 3,
    // then -1 gives 2, and -5 would fall before the start. The 20-digit number is refused as a
    // malformed position and not as one past the end.
    EXPECT_EQ(o.out,
              "SEEK <0 WRITE          11 READY \n"
              "SEEK <0 READ           10 READY \n"
              "SEEK =11 READ          0 ERROR Repositioning at or after EOF\n"
              "SEEK 11 WRITE          11 READY Repositioning at or after EOF\n"
              "SEEK 12 WRITE          0 ERROR Repositioning after EOF\n"
              "SEEK 0 READ            0 ERROR Repositioning before start of file\n"
              "SEEK 1 READ            1 READY Repositioning before start of file\n"
              "SEEK +2 READ           3 READY Repositioning before start of file\n"
              "SEEK -1 READ           2 READY Repositioning before start of file\n"
              "SEEK -5 READ           0 ERROR Repositioning before start of file\n"
              "POSITION =10 READ CHAR 10 READY Repositioning before start of file\n"
              "9\n"
              "Error 40.924: [STREAM argument 3, invalid positional specification; expecting one of \"n, +n, -n, =n or "
              "<n\"; found \"99999999999999999999\"]\n"
              "9 [] Repositioning at or after EOF\n");
}

TEST_F(Chars, LinePositions) {
    // The line ends are mixed on purpose, and "five" has none but still counts as a line. The
    // sizes 4, 5, 6, 5 and 4 add up to 24 bytes, so the end of the file is character position 25.
    put("five.txt", "one\ntwo\r\nthree\rfour\nfive");
    auto o = run(R"(f = 'five.txt'
call stream f, 'C', 'OPEN READ'
say stream(f, 'C', 'SEEK 3 READ LINE') linein(f) stream(f, 'C', 'QUERY SEEK READ LINE')
say stream(f, 'C', 'SEEK 3 LINE') stream(f, 'C', 'SEEK -10 READ LINE') linein(f)
say stream(f, 'C', 'SEEK <2 READ LINE') linein(f) lines(f, 'C') linein(f)
say stream(f, 'C', 'SEEK <0 READ LINE') stream(f, 'C', 'SEEK <9 READ LINE') linein(f)
say stream(f, 'C', 'SEEK 9 READ LINE') stream(f, 'C', 'QUERY POSITION READ CHAR') '['linein(f)']'
call charin f, 2, 1
say stream(f, 'C', 'SEEK +1 READ LINE') stream(f, 'C', 'SEEK 1 READ LINE') stream(f, 'C', 'QUERY SEEK READ')
)");
    EXPECT_EQ(o.out,
              "3 three 4\n"
              "3 1 one\n"
              "4 four 1 five\n"
              "5 1 one\n"
              "5 25 []\n"
              "ERROR:2 1 1\n");
}

TEST_F(Chars, WriteLineQueryAndWritingByLines) {
    put("w.txt", "a\nb\nc\n");
    auto o = run(R"(f = 'w.txt'
say stream(f, 'C', 'OPEN BOTH') stream(f, 'C', 'QUERY SEEK WRITE LINE') stream(f, 'C', 'QUERY SEEK WRITE CHAR')
call lineout f, 'd'
say stream(f, 'C', 'QUERY POSITION WRITE LINE') stream(f, 'C', 'SEEK 2 WRITE LINE')
options NOLINEOUTTRUNC
call lineout f, 'B'
say stream(f, 'C', 'QUERY SEEK WRITE LINE') stream(f, 'C', 'CLOSE')
)");
    EXPECT_EQ(o.out, "READY: 4 7\n5 2\n3 UNKNOWN\n");
    EXPECT_EQ(get("w.txt"), "a\nB\nc\nd\n");
}

// Transient streams cannot be positioned; a position needs the matching
// open mode.
TEST_F(Chars, PositioningErrors) {
    put("r.txt", "abc");
    // A SIGNAL trap is switched off when it fires, so each step arms a new one with its own label.
    // If a call raised nothing, control would fall into the label's SAY and show the previous
    // message again, which the comparison catches.
    auto o = run(R"(signal on syntax name s1
call charin , 2
s1: say condition('D')
signal on syntax name s2
call charout , 'x', 2
s2: say condition('D')
signal on syntax name s3
call charin 'r.txt', 0
s3: say condition('D')
signal on syntax name s4
call linein 'r.txt', , 2
s4: say condition('D')
say linein('r.txt', , 0) stream('r.txt', 'C', 'QUERY SEEK READ')
)");
    // The last line starts with a blank because LINEIN with count 0 returns an empty string; the
    // read position is still 1.
    EXPECT_EQ(o.out,
              "Error 40.42: CHARIN argument 1; cannot position on this stream; found \"<stdin>\"\n"
              "Error 40.42: CHAROUT argument 1; cannot position on this stream; found \"<stdout>\"\n"
              "Error 40.14: CHARIN argument 2 must be positive; found \"0\"\n"
              "Error 40.39: LINEIN argument 3 is not zero or one; found \"2\"\n"
              " 1\n");
}

}  // namespace
