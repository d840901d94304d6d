// STREAM's options and commands, and the extension functions OPEN, CLOSE,
// EOF and EXISTS.
#include "stream_program_support.h"

#include <string>

namespace {

using Commands = stream_test::StreamProgram;

// Each line runs on its own (an error is shown by its message and the next
// line runs); the lines share their variables.
std::string program_of(const std::string& lines) {
    // Turns each line into a CALL of a routine that interprets it, so an error ends that line
    // only. The routine has no PROCEDURE instruction, which is why f, set by the first line, is
    // visible to the later ones.
    std::string p;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        // A last line without a line end runs to the end of the text; at then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(at, end - at);
        // The line goes between double quotes unescaped, so the programs must use single quotes
        // for their own strings. Empty lines, such as one left by the raw string, are skipped.
        if (!line.empty()) p += "call attempt \"" + line + "\"\n";
        at = end + 1;
    }
    // EXIT keeps the main program from running on into the routine. After a syntax error the
    // RETURN at the label leaves the routine, and the next CALL follows.
    return p +
           "exit\n"
           "attempt:\n"
           "  signal on syntax\n"
           "  interpret arg(1)\n"
           "  return\n"
           "syntax: say condition('D'); return\n";
}

TEST_F(Commands, OpenModes) {
    put("ten.txt", "0123456789");
    // The lines depend on each other: each OPEN of ten.txt acts on the stream as the line before
    // left it. APPEND has to come before REPLACE, because the size of 11 needs the ten old bytes
    // and the 'A'.
    auto o = run(program_of(R"(f = 'ten.txt'
say stream(f, 'C', 'open both') stream(f, 'C', 'STATUS')
say stream(f, 'C', 'OPEN READ') stream(f, 'C', 'STATUS')
say stream(f, 'C', 'OPEN WRITE') stream(f, 'C', 'STATUS')
say stream(f, 'C', 'OPEN BOTH APPEND') stream(f, 'C', 'STATUS') linein(f) stream(f, 'C', 'STATUS')
say stream(f, 'C', 'OPEN WRITE APPEND') charout(f, 'A') stream(f, 'C', 'QUERY SIZE')
say stream(f, 'C', 'OPEN WRITE REPLACE') stream(f, 'C', 'QUERY SIZE') stream(f, 'C', 'STATUS')
say stream('new.txt', 'C', 'OPEN BOTH REPLACE') stream('new.txt', 'C', 'CLOSE') stream('new.txt')
say stream('nosuch/x', 'C', 'OPEN READ') stream('nosuch/x') stream('nosuch/x', 'D')
say stream('nosuch.txt', 'C', 'OPEN') '|'stream('nosuch.txt', 'C', 'QUERY EXISTS')'|' stream('nosuch.txt', 'C', 'CLOSE')
)"));
    // A write line of 0 goes with a write position at the end of existing data; after REPLACE the
    // file is empty and both positions are 1. With BOTH APPEND the status says WRITE until the
    // LINEIN, then READ/WRITE. The plain OPEN creates nosuch.txt, so QUERY EXISTS answers its full
    // path.
    EXPECT_EQ(o.out,
              "READY: READ/WRITE READ: char=1 line=1 WRITE: char=11 line=0 PERSISTENT\n"
              "READY: READ READ: char=1 line=1 WRITE: char=0 line=0 PERSISTENT\n"
              "READY: READ/WRITE READ: char=1 line=1 WRITE: char=11 line=0 PERSISTENT\n"
              "READY: WRITE READ: char=1 line=1 WRITE: char=11 line=0 PERSISTENT 0123456789 "
              "READ/WRITE READ: char=11 line=1 WRITE: char=11 line=0 PERSISTENT\n"
              "READY: 0 11\n"
              "READY: 0 READ/WRITE READ: char=1 line=1 WRITE: char=1 line=1 PERSISTENT\n"
              "READY: UNKNOWN UNKNOWN\n"
              "ERROR:2 ERROR No such file or directory\n"
              "READY: |" + path("nosuch.txt") + "| UNKNOWN\n");
}

TEST_F(Commands, OldCommandsAndFlush) {
    put("a.txt", "abc\n");
    // The order matters here too: APPEND adds 'def' to the four bytes of 'abc', and WRITE must
    // find these eight bytes before CREATE empties the file.
    auto o = run(program_of(R"(f = 'a.txt'
say '['stream(f, 'C', 'READ')']' stream(f, 'C', 'STATUS')
say '['stream(f, 'C', 'UPDATE')']' stream(f, 'C', 'STATUS')
say '['stream(f, 'C', 'APPEND')']' stream(f, 'C', 'STATUS') lineout(f, 'def')
say '['stream(f, 'C', 'WRITE')']' stream(f, 'C', 'QUERY SEEK WRITE')
say stream(f, 'C', 'FLUSH') stream('other', 'C', 'FLUSH') stream('/dev/full', 'C', 'FLUSH')
say '['stream(f, 'C', 'CREATE')']' stream(f, 'C', 'QUERY SIZE')
say stream(f, 'C', 'READABLE') stream(f, 'C', 'WRITABLE') stream(f, 'C', 'EXECUTABLE') stream('nosuch', 'C', 'READABLE')
say '['stream('nosuch', 'C', 'RESET')']' stream(f, 'C', 'RESET') stream('nosuch', 'C', 'STATUS')
)"));
    // The old commands answer an empty string where OPEN answers READY:. WRITE keeps the contents,
    // as its position of 9 shows, which is one behind "abc\ndef\n". FLUSH and RESET do not bring a
    // stream into being: FLUSH of an unused name says UNKNOWN, and RESET of one says nothing.
    EXPECT_EQ(o.out,
              "[] READ READ: char=1 line=1 WRITE: char=0 line=0 PERSISTENT\n"
              "[] READ/WRITE READ: char=0 line=0 WRITE: char=0 line=0 PERSISTENT\n"
              "[] WRITE READ: char=0 line=0 WRITE: char=0 line=0 TRANSIENT 0\n"
              "[] 9\n"
              "READY UNKNOWN UNKNOWN\n"
              "[] 0\n"
              "1 1 0 0\n"
              "[] READY \n");
    // CREATE threw away both the old line and the appended one.
    EXPECT_EQ(get("a.txt"), "");
}

TEST_F(Commands, Queries) {
    put("q.txt", "line 1\nline 2\n");
    // The first line asks for the handle before any transfer and the later one after a LINEIN, to
    // show that queries alone do not open the file. Dates and times vary, so only their
    // characters, lengths and separators are checked.
    auto o = run(program_of(R"(f = 'q.txt'
say stream(f, 'C', 'QUERY SIZE') stream(f, 'C', 'QUERY STREAMTYPE') '['stream(f, 'C', 'QUERY HANDLE')']' stream(f)
say stream(f, 'C', 'QUERY EXISTS') = qualify(f)
d = stream(f, 'C', 'QUERY DATETIME'); t = stream(f, 'C', 'QUERY TIMESTAMP')
say verify(d, '0123456789-: ') length(d) substr(d, 3, 1) substr(d, 9, 1) verify(t, '0123456789-: ') length(t) left(t, 2)
say words(stream(f, 'C', 'FSTAT')) subword(stream(f, 'C', 'FSTAT'), 5)
call linein f
say datatype(stream(f, 'C', 'QUERY HANDLE'), 'W') stream(f, 'C', 'QUERY SEEK READ') stream(f, 'C', 'QUERY SEEK READ LINE') stream(f, 'C', 'QUERY POSITION SYS') stream(f, 'C', 'QUERY SEEK READ CHAR') '['stream(f, 'C', 'QUERY SEEK WRITE')']'
say stream('.', 'C', 'QUERY STREAMTYPE') '['stream('.', 'C', 'QUERY SIZE')']' subword(stream('.', 'C', 'FSTAT'), 5)
say '['stream('nosuch', 'C', 'QUERY STREAMTYPE')']' '['stream('nosuch', 'C', 'FSTAT')']'
say '['stream('stdin', 'C', 'QUERY EXISTS')']' stream('stdin', 'C', 'QUERY STREAMTYPE') stream('STDERR', 'C', 'QUERY HANDLE')
)"));
    EXPECT_EQ(o.out,
              "14 PERSISTENT [] UNKNOWN\n"
              "1\n"
              "0 17 -   0 19 20\n"
              "8 USER GROUP 14 RegularFile\n"
              "1 8 2 8 8 [0]\n"
              "UNKNOWN [] USER GROUP 4096 Directory\n"
              "[] []\n"
              "[] TRANSIENT 2\n");
}

TEST_F(Commands, Errors) {
    // The calls go through the command words from left to right, then the arguments of STREAM
    // itself. Each must fail with its own message, so a call that was accepted would leave a line
    // out and the comparison would fail.
    auto o = run(program_of(R"(f = 'e.txt'
call stream f, 'C', 'LIST'
call stream f, 'C', 'OPEN BINARY'
call stream f, 'C', 'OPEN WRITE SOMETIMES'
call stream f, 'C', 'OPEN BOTH SOMETIMES'
call stream f, 'C', 'QUERY COLOUR'
call stream f, 'C', 'QUERY SEEK NOWHERE'
call stream f, 'C', 'QUERY POSITION READ BYTE'
call stream f, 'C', 'QUERY SEEK WRITE BYTE'
call stream f, 'C', 'SEEK'
call stream f, 'C', 'SEEK 1 READ CHAR X'
call stream f, 'C', 'SEEK 1 READ BYTE'
call stream f, 'C', 'SEEK 1 NOWHERE'
call stream f, 'C', 'SEEK 1x READ'
call stream f, 'C'
call stream f, 'S', 'OPEN'
call stream f, 'X'
call stream
call stream , 'S'
say stream(f)
)"));
    // SEEK counts its words before it looks at them: one is too few and five are too many,
    // whatever they say. The word after the number may be a direction or a unit, so NOWHERE is
    // answered with all four choices, while BYTE after READ is answered with the units only. The
    // text 1x comes back as 1X because commands are put in upper case first. The limits on
    // STREAM's arguments depend on the option: C needs at least three, and S takes at most two.
    EXPECT_EQ(o.out,
              "Error 93.3: [STREAM command must be one of \"CLOSE FLUSH OPEN POSITION QUERY SEEK\"; found \"LIST\"]\n"
              "Error 93.1: [STREAM command OPEN must be followed by one of \"BOTH READ WRITE ''\"; found \"BINARY\"]\n"
              "Error 93.1: [STREAM command OPEN WRITE must be followed by one of \"APPEND REPLACE ''\"; found \"SOMETIMES\"]\n"
              "Error 93.1: [STREAM command OPEN BOTH must be followed by one of \"APPEND REPLACE ''\"; found \"SOMETIMES\"]\n"
              "Error 93.1: [STREAM command QUERY must be followed by one of \"DATETIME TIMESTAMP EXISTS HANDLE SIZE "
              "STREAMTYPE SEEK POSITION\"; found \"COLOUR\"]\n"
              "Error 93.1: [STREAM command QUERY SEEK must be followed by one of \"READ WRITE SYS\"; found \"NOWHERE\"]\n"
              "Error 93.1: [STREAM command QUERY POSITION READ must be followed by one of \"CHAR LINE ''\"; found \"BYTE\"]\n"
              "Error 93.1: [STREAM command QUERY SEEK WRITE must be followed by one of \"CHAR LINE ''\"; found \"BYTE\"]\n"
              "Error 40.922: [STREAM argument 3, too few sub-commands; minimum expected is 2; found 1]\n"
              "Error 40.923: [STREAM argument 3, too many sub-commands; maximum expected is 4; found 5]\n"
              "Error 40.924: [STREAM argument 3, invalid positional specification; expecting one of \"CHAR LINE\"; found \"BYTE\"]\n"
              "Error 40.924: [STREAM argument 3, invalid positional specification; expecting one of \"READ WRITE CHAR "
              "LINE\"; found \"NOWHERE\"]\n"
              "Error 40.924: [STREAM argument 3, invalid positional specification; expecting one of \"n, +n, -n, =n or "
              "<n\"; found \"1X\"]\n"
              "Error 40.3: Not enough arguments in invocation of \"STREAM\"; minimum expected is 3\n"
              "Error 40.4: Too many arguments in invocation of \"STREAM\"; maximum expected is 2\n"
              "Error 40.28: STREAM argument 2, option must start with one of \"CDS\"; found \"X\"\n"
              "Error 40.5: Missing argument in invocation of \"STREAM\"; argument 1 is required\n"
              "Error 40.5: Missing argument in invocation of \"STREAM\"; argument 1 is required\n"
              "UNKNOWN\n");
    // The refused OPEN commands did not write to the file, and the UNKNOWN above shows that they
    // left no stream behind either.
    EXPECT_EQ(get("e.txt"), "");
}

TEST_F(Commands, ExtensionFunctions) {
    put("x.txt", "abc\n");
    // x.txt is opened a second time, for writing, while it is still open for reading, and that
    // must succeed. 'Write' is accepted because the first letter decides.
    auto o = run(program_of(R"(say open('x.txt') open('nosuch') open('x.txt', 'W') open('y.txt', 'Write')
say stream('x.txt') stream('nosuch') stream('y.txt') close('y.txt') close('y.txt') stream('y.txt')
options AREXX_BIFS; say '['eof()']' exists('x.txt') exists('nosuch') exists('.') exists('a'||'00'x)
call open 'x.txt', 'Q'
call eof 'x.txt'
call close
say lineout('x.txt', 'def') close('x.txt')
)"));
    // A failed OPEN returns 0 and leaves the name in the ERROR state. CLOSE returns 1 for an open
    // stream and 0 for one already closed, after which the name is UNKNOWN. EXISTS accepts a
    // directory, and it answers 0 for a name with a zero byte instead of raising an error.
    EXPECT_EQ(o.out,
              "1 0 1 1\n"
              "READY ERROR READY 1 0 UNKNOWN\n"
              "[] 1 0 1 0\n"
              "Error 40.28: OPEN argument 2, option must start with one of \"RW\"; found \"Q\"\n"
              "Error 40.4: Too many arguments in invocation of \"EOF\"; maximum expected is 0\n"
              "Error 40.3: Not enough arguments in invocation of \"CLOSE\"; minimum expected is 1\n"
              "0 1\n");
    // Opening x.txt with 'W' kept its contents, and LINEOUT wrote behind them.
    EXPECT_EQ(get("x.txt"), "abc\ndef\n");
}

}  // namespace
