// Error messages: the English table, the substituter, raise_error's lines and
// exits, the hooks, and the message files of other languages.
#include "core/error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/interp_state.h"
#include "front/tree.h"

namespace {

using namespace std::string_literals;

// Checks error messages from the built-in table, through substitution of inserts, to the lines
// raise_error writes and the way it leaves. The Raise fixture borrows the one shared interpreter,
// redirects its diagnostic stream and puts everything back; its raise() turns the exceptions
// thrown into a record that tests can compare. BrokenFile builds on it by writing German message
// files, sound or damaged, into a temporary directory. After a change to the environment or the
// file, error_reset_language must run before the next look-up.
Interpreter& I() { return interp_startup(); }

// ---- The built-in table ----

TEST(EnglishTable, HasAllRowsInOrderWithMatchingInsertNames) {
    // An ASSERT, since the row numbers below depend on it. The same 267 is written into the file
    // sizes used by the BrokenFile tests, so adding a message means changing those too.
    ASSERT_EQ(error_english_count(), 267);
    // These sort before any real key, so the first row passes the order check.
    int pn = -1, ps = -1;
    for (int i = 0; i < error_english_count(); ++i) {
        int n, s;
        std::string_view text;
        error_english_row(i, &n, &s, &text);
        // Strictly ascending by number and then subnumber, which also rules out duplicate keys.
        EXPECT_TRUE(n > pn || (n == pn && s > ps)) << n << "." << s;
        pn = n;
        ps = s;
        // The row read by position and the text found by key must be the same.
        EXPECT_EQ(error_english_text(n, s), text);
        // Insert names follow the bar. Without one, find gives npos and the substr below takes the
        // whole text.
        std::size_t bar = text.find('|');
        // One letter per conversion, with '?' for an unknown one. Message 40.11 gives "sds", which
        // must agree with its three names <bif>,<argnumber>,<value>.
        std::string conv = error_conversions(text.substr(0, bar));
        EXPECT_EQ(conv.find('?'), std::string::npos) << n << "." << s;
        std::size_t names = 0;
        if (bar != std::string_view::npos) {
            names = 1;
            // Names are separated by commas, so there is one more name than there are commas.
            for (char c : text.substr(bar + 1)) names += c == ',';
        }
        EXPECT_EQ(conv.size(), names) << n << "." << s << " " << text;
    }
}

TEST(EnglishTable, Rows) {
    // The raw template is expected, with "%%" and the names after the bar still in it. A key that
    // is in no row, even a negative one, gives an empty text.
    struct Case { int n, s; std::string_view want; } cases[] = {
        {0, 3, "Interactive trace.  \"Trace Off\" to end debug. ENTER to continue."},
        {6, 3, "Unmatched double quote (\")"},
        {11, 0, "[Control stack full]"},
        {26, 11, "Result of %s %% %s operation would need exponential notation at current NUMERIC DIGITS %d"
                 "|<value>,<value>,<value>"},
        {40, 11, "%s argument %d must be a number; found \"%s\"|<bif>,<argnumber>,<value>"},
        {41, 1, "Non-numeric value (\"%s\") to left of arithmetic operation \"%s\"|<value>,<operator>"},
        {64, 1, "[Syntax error at line %d]|<linenumber>"},
        {100, 0, "[Unknown filesystem error]"},
        {41, 99, ""},
        {101, 0, ""},
        {-1, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(error_english_text(c.n, c.s), c.want) << c.n << "." << c.s;
}

// ---- The substituter: templates are data, never printf formats ----

TEST(Substitute, FillsConversionsSafely) {
    // Unlike in printf, "%.*s" takes one insert, not a precision and a string, and a conversion
    // accepts an insert of any type: 'A' under %d gives 65, and -1 under %x gives its 32-bit form
    // ffffffff. The s suffix on a literal keeps the zero byte in the expected string.
    struct Case { std::string_view tmpl; std::vector<ErrorInsert> ins; std::string want; } cases[] = {
        {"a %s b %d c %c d %x", {"x", 42, 'q', 255}, "a x b 42 c q d ff"},
        {"100%% sure %s", {"yes"}, "100% sure yes"},
        {"%s and %s and %s", {"one"}, "one and  and "},           // missing inserts give ""
        {"only %s", {"a", "b", "c"}, "only a"},                   // extra inserts are ignored
        {"%n%p%5d%-s %", {"x"}, "%n%p%5d%-s %"},                  // unknown sequences stay as they are
        {"%.*s|%.*s", {"left", "right"}, "left|right"},
        {"%s", {std::string_view("a\0b", 3)}, "a\0b"s},
        {"%d %s %x", {"text", 7, -1}, "text 7 ffffffff"},         // any insert for any conversion
        {"%d %x %c", {'A', 'A', 65}, "65 41 A"},
        {"%s", {"%s %d %n"}, "%s %d %n"},                          // inserts are not formats
        {"", {"x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_substitute(c.tmpl, c.ins), c.want) << c.tmpl;
}

TEST(Substitute, ConversionSequence) {
    // "%%" adds nothing to the sequence, and "%.*s" is written as '*'. A width as in "%5d" or a
    // lone percent sign at the end counts as unknown.
    struct Case { std::string_view tmpl, want; } cases[] = {
        {"plain", ""}, {"%s %% %d", "sd"}, {"%c%x%.*s", "cx*"}, {"%n", "?"}, {"%5d", "?"}, {"50%", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_conversions(c.tmpl), c.want) << c.tmpl;
}

// The whole code must match, case included: neither the prefix "d" nor the longer "deu" finds
// German. The result is -1 when there is no match.
TEST(Languages, CodesMatchExactly) {
    EXPECT_EQ(error_language_index("en"), 0);
    EXPECT_EQ(error_language_index("de"), 1);
    EXPECT_EQ(error_language_index("tr"), 7);
    EXPECT_EQ(error_language_index("DE"), -1);
    EXPECT_EQ(error_language_index("d"), -1);
    EXPECT_EQ(error_language_index("deu"), -1);
}

// ---- raise_error ----

// Gives each test a clean interpreter view: messages captured from a
// temporary file, no hooks, no language set.
class Raise : public ::testing::Test {
protected:
    // Saves what the tests replace in the shared interpreter, then removes hooks and language
    // variables, so that neither the caller's environment nor an earlier test can change the
    // expected text.
    void SetUp() override {
        Interpreter& interp = I();
        saved_program_ = interp.program;
        saved_node_ = interp.current_node;
        saved_diag_ = interp.diagnostic;
        saved_hooks_ = error_hooks();
        error_hooks() = ErrorHooks();
        capture_ = std::tmpfile();
        interp.diagnostic = capture_;
        interp.program = nullptr;
        interp.current_node = nullptr;
        unsetenv("TOLMAR_LANG");
        unsetenv("TOLMAR_LANG_DIR");
        error_reset_language(interp);
    }
    // The interpreter's pointers are restored before capture_ is closed and before program_ is
    // destroyed with the fixture; otherwise it would be left with dangling ones.
    void TearDown() override {
        Interpreter& interp = I();
        interp.program = saved_program_;
        interp.current_node = saved_node_;
        interp.diagnostic = saved_diag_;
        error_hooks() = saved_hooks_;
        std::fclose(capture_);
        unsetenv("TOLMAR_LANG");
        unsetenv("TOLMAR_LANG_DIR");
        error_reset_language(interp);
    }

    // What one raise_error did.
    struct Outcome {
        std::string text;        // what was written
        std::string how;         // "exit" (ExitJump), "process" (ProcessExit), "returned"
        std::string result;      // the program's result after an ExitJump
        int code = 0;            // ProcessExit's code
    };

    // Raises the error and records how control came back. Only the two exit exceptions are caught;
    // a SignalJump passes through to the test. The record copies the result, so it stays valid
    // when run_program replaces the program.
    Outcome raise(int n, int s, const std::vector<ErrorInsert>& ins = {}, bool returning = false) {
        Outcome o;
        try {
            if (returning) raise_error_returning_with(I(), n, s, ins);
            else raise_error_with(I(), n, s, ins);
            o.how = "returned";
        } catch (const ExitJump& j) {
            o.how = "exit";
            // The jump must name the program that was running, because its result is read from
            // there.
            EXPECT_EQ(j.program, I().program);
            if (j.program->result) o.result = std::string(j.program->result.view());
        } catch (const ProcessExit& e) {
            o.how = "process";
            o.code = e.code;
        }
        o.text = captured();
        return o;
    }

    // Returns what was written since the last call and empties the file. After the flush the
    // position equals the size, since writing starts at 0 each time. The first rewind is also
    // required by C between writing and reading the same stream, and the second puts the next
    // write at the start.
    std::string captured() {
        std::fflush(capture_);
        long size = std::ftell(capture_);
        std::string text(static_cast<std::size_t>(size), '\0');
        std::rewind(capture_);
        EXPECT_EQ(std::fread(text.data(), 1, text.size(), capture_), text.size());
        std::rewind(capture_);
        EXPECT_EQ(ftruncate(fileno(capture_), 0), 0);
        return text;
    }

    // A running program with an exit point, executing a clause on `line`.
    void run_program(const char* file, int line) {
        // Assigning here destroys the program of an earlier call, so the interpreter's pointer has
        // to be set again just below.
        program_ = interp_program_create(I(), file, "SYSTEM");
        // With this flag an error ends in an ExitJump; without it, in a ProcessExit.
        program_->has_exit_jump = true;
        I().program = program_.get();
        node_ = ParseNode{};
        node_.line = line;
        I().current_node = &node_;
    }

    // Owns the program; the interpreter holds only a plain pointer to it.
    std::unique_ptr<ProgramInfo> program_;
    ParseNode node_{};

private:
    ProgramInfo* saved_program_ = nullptr;
    const ParseNode* saved_node_ = nullptr;
    std::FILE* saved_diag_ = nullptr;
    ErrorHooks saved_hooks_;
    std::FILE* capture_ = nullptr;
};

TEST_F(Raise, HeaderAndDetailLinesThenExitPoint) {
    run_program("/work/t.rexx", 3);
    Outcome o = raise(41, 1, {"abc", "+"});
    EXPECT_EQ(o.text,
              "Error 41 running \"/work/t.rexx\", line 3: Bad arithmetic conversion\n"
              "Error 41.1: Non-numeric value (\"abc\") to left of arithmetic operation \"+\"\n");
    EXPECT_EQ(o.how, "exit");
    // The program's result is the negated error number.
    EXPECT_EQ(o.result, "-41");
    EXPECT_FALSE(I().exiting);
    // The nesting counter must be back at zero even though raise_error left by an exception.
    EXPECT_EQ(error_nesting(I()), 0);
}

// Builds the expected line from strerror, because the wording belongs to the system. The error
// number is 100 plus the code, so code 2 is reported as error 102.
std::string system_error_line(int code) {
    std::string line = "Error ";
    line.append(std::to_string(100 + code));
    line.append(" running \"/p.rexx\": ");
    line.append(std::strerror(code));
    line.push_back('\n');
    return line;
}

TEST_F(Raise, MessageShapes) {
    // A line number of zero or less counts as no line, as the row with -4 shows. The integer
    // insert 0xe9 of message 13.1 appears in hexadecimal.
    struct Case { int n, s; std::vector<ErrorInsert> ins; int line; std::string want; } cases[] = {
        // no line: the header without line, no detail for subnumber 0
        {35, 0, {}, 0, "Error 35 running \"/p.rexx\": Invalid expression\n"},
        {35, 1, {"+"}, -4, "Error 35 running \"/p.rexx\": Invalid expression\n"
                           "Error 35.1: Invalid expression detected at \"+\"\n"},
        // a percent sign in an insert and a literal %% in the template
        {26, 11, {"7", "0", 9}, 2, "Error 26 running \"/p.rexx\", line 2: Invalid whole number\n"
                                   "Error 26.11: Result of 7 % 0 operation would need exponential notation "
                                   "at current NUMERIC DIGITS 9\n"},
        {13, 1, {0xe9}, 1, "Error 13 running \"/p.rexx\", line 1: Invalid character in program\n"
                           "Error 13.1: Invalid character in program \"('e9'X)\"\n"},
        // a general message with conversions takes the inserts when raised alone
        {52, 0, {"F", 100}, 5, "Error 52 running \"/p.rexx\", line 5: Result returned by \"F\" is longer "
                               "than 100 characters\n"},
        // operating-system errors: the system's text, no detail
        {100 + ENOENT, 0, {}, 0, system_error_line(ENOENT)},
    };
    for (const Case& c : cases) {
        run_program("/p.rexx", c.line);
        Outcome o = raise(c.n, c.s, c.ins);
        EXPECT_EQ(o.text, c.want);
        EXPECT_EQ(o.result, std::to_string(-c.n));
    }
}

TEST_F(Raise, InternalErrorNamesModuleAndLine) {
    run_program("/p.rexx", 7);
    Outcome o;
    try {
        // Module, source line and text become the inserts of 49.1. The 1234 is the source line
        // passed in, while the 7 in the header is the clause of the running program. If the call
        // returned, the text would stay empty and the comparison would fail.
        raise_internal_error(I(), "clauses", 1234, "node kind");
    } catch (const ExitJump&) {
        o.text = captured();
    }
    EXPECT_EQ(o.text, "Error 49 running \"/p.rexx\", line 7: Interpretation Error\n"
                      "Error 49.1: Interpretation Error: Failed in clauses, line 1234: \"node kind\". "
                      "Please report error!\n");
}

TEST_F(Raise, WithoutProgramOrExitPoint) {
    // start-up: no program yet
    Outcome o = raise(3, 1, {"Program was not found"});
    // With no program, "<name>" stands in the header, and the error number becomes the exit code
    // of the process.
    EXPECT_EQ(o.text, "Error 3 running \"<name>\": Failure during initialization\n"
                      "Error 3.1: Failure during initialization: Program was not found\n");
    EXPECT_EQ(o.how, "process");
    EXPECT_EQ(o.code, 3);

    // a program whose exit point is not recorded yet
    run_program("x", 0);
    program_->has_exit_jump = false;
    bool shut = false;
    static bool* shut_flag;
    // The hook lambda captures nothing, so it reaches the local flag through this static pointer.
    shut_flag = &shut;
    error_hooks().before_process_exit = [](Interpreter&) { *shut_flag = true; };
    o = raise(3, 0);
    EXPECT_EQ(o.how, "process");
    EXPECT_EQ(o.code, 3);
    EXPECT_TRUE(shut);
}

TEST_F(Raise, EmergencyPathWithoutErrorState) {
    // Separate from the shared interpreter, so the fixture's captured stream plays no part and the
    // test supplies its own.
    Interpreter bare;  // an interpreter whose error state does not exist yet
    bare.diagnostic = std::tmpfile();
    try {
        raise_error(bare, 5, 0);
        ADD_FAILURE() << "returned";
    } catch (const ProcessExit& e) {
        EXPECT_EQ(e.code, 5);
    }
    std::rewind(bare.diagnostic);
    // Zero-filled and read one byte short, so the text is terminated for the string comparison.
    char buf[64] = {};
    EXPECT_GT(std::fread(buf, 1, sizeof buf - 1, bare.diagnostic), 0u);
    EXPECT_STREQ(buf, "System resources exhausted\n");
    std::fclose(bare.diagnostic);
}

// Error 5 raised while error 5 is being formatted, again and again, ends on
// the emergency path instead of recursing without end.
TEST_F(Raise, EmergencyPathBoundsNestedExhaustion) {
    run_program("/p.rexx", 1);
    static int depth;
    depth = 0;
    // This hook runs before any line is written and raises again from inside itself, so each raise
    // starts another one.
    error_hooks().set_mn = [](Interpreter& interp, std::string_view) {
        ++depth;
        raise_error(interp, 5, 1, {"again"});
    };
    Outcome o = raise(5, 1, {"first"});
    EXPECT_EQ(o.how, "exit");
    EXPECT_EQ(o.text, "System resources exhausted\n");
    // Eleven hook calls mean that the twelfth nested raise no longer calls the hook but writes the
    // bare text and leaves. None of the outer raises gets as far as its own lines, so the text
    // appears once.
    EXPECT_EQ(depth, 11);
    EXPECT_EQ(error_nesting(I()), 0);  // counted off while unwinding
}

TEST_F(Raise, HooksSeeTheCondition) {
    run_program("/p.rexx", 4);
    static std::vector<std::string> seen;
    seen.clear();
    // The lambdas capture nothing, so they record into the static vector, which is cleared before
    // each use.
    error_hooks().set_mn = [](Interpreter&, std::string_view v) { seen.push_back("MN=" + std::string(v)); };
    error_hooks().traceback = [](Interpreter&, std::FILE* out) { std::fputs("  trace\n", out); };
    error_hooks().offer_condition = [](Interpreter&, const ErrorReport& r) {
        seen.push_back(std::string(r.halt ? "HALT " : "SYNTAX ") + std::to_string(r.number) + "." +
                       std::to_string(r.subnumber) + " line " + std::to_string(r.line) + " [" +
                       std::string(r.description) + "] [" + std::string(r.detail) + "]");
        // True means that a trap has taken the condition. SYNTAX is declined here, so its message
        // is still written.
        return r.halt;  // a CALL ON HALT trap takes HALT
    };

    Outcome o = raise(40, 5, {"SUBSTR", 1});
    EXPECT_EQ(o.how, "exit");
    // The traceback comes out ahead of the error lines, on the same stream.
    EXPECT_EQ(o.text, "  trace\n"
                      "Error 40 running \"/p.rexx\", line 4: Incorrect call to routine\n"
                      "Error 40.5: Missing argument in invocation of \"SUBSTR\"; argument 1 is required\n");
    // An ASSERT, because the elements are indexed next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "MN=40.5");
    EXPECT_EQ(seen[1], "SYNTAX 40.5 line 4 [Incorrect call to routine] [Error 40.5: Missing argument in "
                       "invocation of \"SUBSTR\"; argument 1 is required]");

    seen.clear();
    // Through the returning form, the HALT that the hook takes comes back to the caller and no
    // message is written.
    o = raise(4, 1, {"SIGINT"}, true);
    EXPECT_EQ(o.how, "returned");
    EXPECT_EQ(o.text, "");
    ASSERT_EQ(seen.size(), 1u);  // HALT does not set .MN
    EXPECT_EQ(seen[0], "HALT 4.1 line 4 [Program interrupted] [Error 4.1: Program interrupted with HALT "
                       "condition: SIGINT]");

    seen.clear();
    o = raise(4, 0, {}, false);  // raise_error cannot return: the message is written
    EXPECT_EQ(o.how, "exit");
    EXPECT_EQ(o.result, "-4");

    seen.clear();
    o = raise(16, 0);
    // With subnumber 0 the value is the bare number, "16" and not "16.0".
    EXPECT_EQ(seen[0], "MN=16");
}

TEST_F(Raise, SignalTrapLeavesNestingBalanced) {
    run_program("/p.rexx", 2);
    static SignalJump jump{nullptr};
    // The hook leaves by an exception, as a trap that transfers control does. The nesting count
    // must still come down, and no line may have been written before the trap was offered the
    // condition.
    error_hooks().offer_condition = [](Interpreter&, const ErrorReport&) -> bool { throw jump; };
    EXPECT_THROW(raise_error(I(), 41, 1, {"a", "+"}), SignalJump);
    EXPECT_EQ(error_nesting(I()), 0);
    EXPECT_EQ(captured(), "");
}

TEST_F(Raise, OutputHookTakesTheLines) {
    run_program("/p.rexx", 0);
    static std::string got;
    got.clear();
    // Header and detail arrive as separate strings without line ends. Returning true tells
    // raise_error that they are dealt with, so nothing reaches the diagnostic stream.
    error_hooks().output = [](Interpreter&, std::string_view h, std::string_view d) {
        got = std::string(h) + "|" + std::string(d);
        return true;
    };
    Outcome o = raise(43, 1, {"FOO"});
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(got, "Error 43 running \"/p.rexx\": Routine not found|Error 43.1: Could not find routine \"FOO\"");
}

// ---- message_text ----

TEST_F(Raise, MessageTextWithInsertNames) {
    // The last flag chooses between insert names in place of the conversions and the raw template
    // with its %s and %d. Without a language set, the standard flag makes no difference; the
    // German test shows what it does.
    struct Case { int n, s; bool standard, substitute; std::string want; } cases[] = {
        {40, 11, true, true, "<bif> argument <argnumber> must be a number; found \"<value>\""},
        {40, 11, false, false, "%s argument %d must be a number; found \"%s\""},
        {26, 11, true, true, "Result of <value> % <value> operation would need exponential notation at "
                             "current NUMERIC DIGITS <value>"},
        {64, 1, true, true, "[Syntax error at line <linenumber>]"},
        {24, 1, false, true, "TRACE request letter must be one of \"ACEFILNOR\"; found \"<value>\""},
        {40, 980, false, true, "Unexpected input, either unknown type or illegal data: <location>"},
        {35, 0, false, true, "Invalid expression"},
        {41, 99, false, true, ""},
        {100 + EACCES, 0, false, true, std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_message_string(I(), c.n, c.s, c.standard, c.substitute), c.want) << c.n << "." << c.s;
        StrPtr t = message_text(I(), c.n, c.s, c.standard, c.substitute);
        EXPECT_EQ(t.view(), c.want);
    }
}

TEST_F(Raise, LanguageSettingsWithoutFiles) {
    // Longer than the 4096 bytes Linux allows for a path, so the file name cannot be built.
    static const std::string long_dir(5000, 'd');
    struct Case { const char* lang; const char* dir; std::string want; } cases[] = {
        {"", nullptr, "Invalid expression"},
        {"en", nullptr, "Invalid expression"},
        {"en,C", nullptr, "Invalid expression"},
        {"xx", nullptr, "(Unsupported native language \"xx\") Invalid expression"},
        {"de_DE", nullptr, "(Unsupported native language \"de_DE\") Invalid expression"},
        {"de", nullptr, "(Unable to determine where Tolmar language files (*.mtb) are located. "
                        "Set TOLMAR_LANG_DIR.) Invalid expression"},
        {"de,C", "/nonexistent/msgs", "(Kann die sprachspezifische Datei nicht öffnen: "
                                      "/nonexistent/msgs/de.mtb) Invalid expression"},
        {"sv", "/nonexistent/", "(Kan inte öppna språkfilen: /nonexistent/sv.mtb) Invalid expression"},
        {"pl", long_dir.c_str(), ""},  // checked below
    };
    for (const Case& c : cases) {
        setenv("TOLMAR_LANG", c.lang, 1);
        if (c.dir) setenv("TOLMAR_LANG_DIR", c.dir, 1);
        else unsetenv("TOLMAR_LANG_DIR");
        // Settings from the row before would otherwise stay in force.
        error_reset_language(I());
        std::string got = error_message_string(I(), 35, 0, false, false);
        // The full text would repeat 5000 characters, so only its two ends are checked. rfind with
        // position 0 succeeds only at the very start, which makes it a prefix test.
        if (c.want.empty()) {
            EXPECT_EQ(got.rfind("(Length of \"ddd", 0), 0u) << got.substr(0, 40);
            EXPECT_NE(got.find("\" exceeds the path's maximum) Invalid expression"), std::string::npos);
        } else {
            EXPECT_EQ(got, c.want) << c.lang;
        }
        // A message in no table stays empty: a language problem must not turn it into a prefix
        // alone.
        EXPECT_EQ(error_message_string(I(), 41, 99, false, true), "") << c.lang;  // no such message
    }
}

TEST_F(Raise, ProblemPrefixTakesNoInserts) {
    // a "%s" in the directory name must not swallow the error's inserts
    setenv("TOLMAR_LANG", "de", 1);
    setenv("TOLMAR_LANG_DIR", "/no/%s%d", 1);
    run_program("/p.rexx", 3);
    // The words around the message, such as "Fehler" and "Zeile", are German although no file
    // could be opened, so they do not come from the file. Only the message itself falls back to
    // English.
    Outcome o = raise(41, 1, {"abc", "+"});
    EXPECT_EQ(o.text,
              "Fehler 41 während des Ausführens von \"/p.rexx\", Zeile 3: (Kann die sprachspezifische Datei "
              "nicht öffnen: /no/%s%d/de.mtb) Bad arithmetic conversion\n"
              "Fehler 41.1: (Kann die sprachspezifische Datei nicht öffnen: /no/%s%d/de.mtb) Non-numeric "
              "value (\"abc\") to left of arithmetic operation \"+\"\n");
}

// ---- Message files ----

// A message file built by mtbmake from tests/data/messages/de.txt.
TEST_F(Raise, GermanFileBuiltByTheTool) {
    setenv("TOLMAR_LANG", "de", 1);
    // This directory belongs to the build, so the test needs the message file to have been
    // generated first.
    setenv("TOLMAR_LANG_DIR", TOLMAR_BUILD_DIR "/test-messages", 1);
    run_program("/work/t.rexx", 3);
    Outcome o = raise(41, 1, {"abc", "+"});
    EXPECT_EQ(o.text,
              "Fehler 41 während des Ausführens von \"/work/t.rexx\", Zeile 3: Fehlerhafte arithmetische "
              "Umwandlung\n"
              "Fehler 41.1: Nicht-numerischer Wert (\"abc\") links von der arithmetischen Operation \"+\"\n");
    run_program("/work/t.rexx", 0);
    o = raise(43, 1, {"FOO"});
    EXPECT_EQ(o.text, "Fehler 43 während des Ausführens von \"/work/t.rexx\": Routine nicht gefunden\n"
                      "Fehler 43.1: Routine \"FOO\" nicht gefunden\n");

    EXPECT_EQ(error_message_string(I(), 40, 11, false, true),
              "<bif> Argument <argnumber> muss eine Zahl sein; gefunden \"<value>\"");
    // With the standard flag the English text is given even though a German one is loaded.
    EXPECT_EQ(error_message_string(I(), 40, 11, true, true),
              "<bif> argument <argnumber> must be a number; found \"<value>\"");
    EXPECT_EQ(error_message_string(I(), 41, 2, false, false),
              "Non-numeric value (\"%s\") to right of arithmetic operation \"%s\"");
}

// Builds message files byte by byte, starting from a sound one made of the
// English table, and breaks them in one way each.
class BrokenFile : public Raise {
public:
    // One index entry of the file: number, subnumber, length and offset, four 32-bit values making
    // 16 bytes. The text itself is stored after the whole index.
    struct Entry { std::int32_t n, s, len, off; std::string text; };

    void SetUp() override {
        // Must come first, since it removes the language variables that are set below.
        Raise::SetUp();
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/tolmar-mtb-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        reset_entries();
        setenv("TOLMAR_LANG", "de", 1);
        setenv("TOLMAR_LANG_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::remove((dir_ + "/de.mtb").c_str());
        // One test makes de.mtb a directory, so it is removed either way. The directory around it
        // can only go once it is empty.
        rmdir((dir_ + "/de.mtb").c_str());
        rmdir(dir_.c_str());
        Raise::TearDown();
    }

    // Starts again from the English table and lets image() compute lengths and offsets. References
    // obtained from entry() are invalid after this.
    void reset_entries() {
        entries_.clear();
        keep_ = false;
        for (int i = 0; i < error_english_count(); ++i) {
            Entry e{};
            std::string_view text;
            error_english_row(i, &e.n, &e.s, &text);
            e.text = std::string(text);
            entries_.push_back(e);
        }
    }

    Entry& entry(int n, int s) {
        for (Entry& e : entries_)
            if (e.n == n && e.s == s) return e;
        // A wrong key fails the test but still returns a real entry, so the caller has something
        // valid to write to.
        ADD_FAILURE() << "no entry " << n << "." << s;
        return entries_[0];
    }

    // Lowest byte first on any machine: 267 becomes 0B 01 00 00.
    static void put32(std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    }

    // The file image; lengths and offsets are computed unless `keep` was set.
    std::string image() {
        std::string out;
        // The header is two words: the number of messages and a zero. A count_ of -1 stands for
        // the true number, while any other value is written even if it contradicts the entries.
        put32(out, count_ >= 0 ? static_cast<std::uint32_t>(count_) : static_cast<std::uint32_t>(entries_.size()));
        put32(out, 0);
        // Offsets count from the start of the file, so with 267 entries the first text begins at 8
        // + 16 * 267 = 4280.
        std::uint32_t off = 8 + 16 * static_cast<std::uint32_t>(entries_.size());
        std::string texts;
        for (Entry& e : entries_) {
            // When keep_ is set, the stored values go out as they are, so a deliberately wrong
            // length or offset survives.
            if (!keep_) {
                e.len = static_cast<std::int32_t>(e.text.size());
                e.off = static_cast<std::int32_t>(off);
            }
            off += static_cast<std::uint32_t>(e.text.size());
            put32(out, static_cast<std::uint32_t>(e.n));
            put32(out, static_cast<std::uint32_t>(e.s));
            put32(out, static_cast<std::uint32_t>(e.len));
            put32(out, static_cast<std::uint32_t>(e.off));
            texts += e.text;
        }
        return out + texts;
    }

    void write(const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the language is reset and read again.
        std::ofstream(dir_ + "/de.mtb", std::ios::binary) << bytes;
        error_reset_language(I());
    }

    // The computed offsets and lengths, then kept while one is broken.
    void freeze() {
        // Called only for its effect of filling len and off in the entries; the image itself is
        // dropped.
        image();
        keep_ = true;
    }

    // Asks for the loaded language and the raw template, so the result can be compared with the
    // file's text before any insert is filled in.
    std::string text_of(int n, int s) { return error_message_string(I(), n, s, false, false); }

    std::string dir_;
    std::vector<Entry> entries_;
    int count_ = -1;
    bool keep_ = false;
};

// The English text without its insert names, the form in which text_of returns it. A text with no
// bar is returned whole.
std::string english_template(int n, int s) {
    std::string_view t = error_english_text(n, s);
    return std::string(t.substr(0, t.find('|')));
}

// Names the file without its directory, unlike the messages about opening or reading.
constexpr const char* kCorrupt = "(Sprachspezifische Datei de.mtb ist beschädigt) ";

TEST_F(BrokenFile, SoundFileIsUsed) {
    entry(35, 0).text = "Ungültiger Ausdruck";
    write(image());
    EXPECT_EQ(text_of(35, 0), "Ungültiger Ausdruck");
    // Only 35.0 was changed. The missing prefix shows that this English text was read from the
    // file and is not a fallback.
    EXPECT_EQ(text_of(36, 0), "Unmatched \"(\" in expression");
}

TEST_F(BrokenFile, Missing) {
    EXPECT_EQ(text_of(35, 0),
              "(Kann die sprachspezifische Datei nicht öffnen: " + dir_ + "/de.mtb) Invalid expression");
}

// Only a regular file is a message file: a directory or a FIFO (whose open
// would wait for a writer) cannot be opened.
TEST_F(BrokenFile, ADirectoryCannotBeOpened) {
    ASSERT_EQ(mkdir((dir_ + "/de.mtb").c_str(), 0700), 0);
    EXPECT_EQ(text_of(35, 0),
              "(Kann die sprachspezifische Datei nicht öffnen: " + dir_ + "/de.mtb) Invalid expression");
}

TEST_F(BrokenFile, ProblemsWithTheWholeFile) {
    // The cuts fall in different parts: 6 is inside the 8-byte header, 8 + 16 * 100 ends the index
    // after 100 of 267 entries, and the last keeps ten bytes of text. That file has a full index
    // whose offsets point past the end, so it counts as corrupt and not as unreadable.
    struct Case { const char* what; int cut; int count; std::string problem; } cases[] = {
        {"empty", 0, -1, "(Kann von der sprachspezifischen Datei nicht lesen: " + dir_ + "/de.mtb) "},
        {"short header", 6, -1, "(Kann von der sprachspezifischen Datei nicht lesen: " + dir_ + "/de.mtb) "},
        {"wrong count", -1, 266, "(Ungültige Anzahl von Meldungen in der sprachspezifischen Datei: " + dir_ +
                                     "/de.mtb) "},
        {"count zero", -1, 0, "(Ungültige Anzahl von Meldungen in der sprachspezifischen Datei: " + dir_ +
                                  "/de.mtb) "},
        {"short index", 8 + 16 * 100, -1, "(Kann von der sprachspezifischen Datei nicht lesen: " + dir_ +
                                               "/de.mtb) "},
        {"texts cut off", 8 + 16 * 267 + 10, -1, kCorrupt},
    };
    for (const Case& c : cases) {
        count_ = c.count;
        std::string bytes = image();
        if (c.cut >= 0) bytes.resize(static_cast<std::size_t>(c.cut));
        write(bytes);
        EXPECT_EQ(text_of(35, 0), c.problem + "Invalid expression") << c.what;
        // A second look-up must report the same problem, not only the first one after the file was
        // loaded.
        EXPECT_EQ(text_of(41, 1), c.problem + english_template(41, 1)) << c.what;
    }
}

TEST_F(BrokenFile, BadIndexEntries) {
    struct Case { const char* what; void (*breakit)(BrokenFile&); } cases[] = {
        {"negative length", [](BrokenFile& f) { f.entry(0, 1).len = -1; }},
        {"huge length", [](BrokenFile& f) { f.entry(0, 1).len = 0x7fffffff; }},
        {"offset inside the index", [](BrokenFile& f) { f.entry(0, 1).off = 12; }},
        {"negative offset", [](BrokenFile& f) { f.entry(0, 1).off = -100; }},
        {"past the end", [](BrokenFile& f) { f.entries_.back().off += 1; }},
        {"offset and length wrap", [](BrokenFile& f) {
             // 0x7ffffff0 + 0x20 is 0x80000010, which is negative as a signed 32-bit sum and would
             // pass a simple comparison with the file size.
             f.entry(0, 1).off = 0x7ffffff0;
             f.entry(0, 1).len = 0x20;
         }},
        {"out of order", [](BrokenFile& f) { std::swap(f.entries_[3], f.entries_[4]); }},
        {"duplicate key", [](BrokenFile& f) { f.entries_[4].n = f.entries_[3].n, f.entries_[4].s = f.entries_[3].s; }},
    };
    for (const Case& c : cases) {
        // Lets freeze() recompute lengths and offsets, which removes the damage done to them by
        // the row before.
        keep_ = false;
        freeze();
        c.breakit(*this);
        write(image());
        // The damage is in other entries than 35.0: a single bad one makes the whole file count as
        // corrupt.
        EXPECT_EQ(text_of(35, 0), kCorrupt + "Invalid expression"s) << c.what;
    }
}

TEST_F(BrokenFile, TemplatesMustTakeTheEnglishConversions) {
    // Types, number and order of the conversions must equal the English ones, since the inserts
    // are supplied in that order. The names after the bar may be left out, as in the last row.
    struct Case { int n, s; const char* text; bool ok; } cases[] = {
        {41, 1, "Wert (\"%s\") links von \"%s\"|<value>,<operator>", true},
        {41, 1, "Wert (\"%s\") links von \"%d\"", false},        // another type
        {41, 1, "Wert (\"%s\")", false},                          // too few
        {41, 1, "Wert %s %s %s", false},                          // too many
        {41, 1, "Wert %s %n %s", false},                          // a printf write
        {35, 0, "100%% Ungültig", true},                          // %% is no conversion
        {35, 0, "Ungültig %s", false},
        {26, 11, "Ergebnis von %s %% %s bei DIGITS %d", true},
    };
    for (const Case& c : cases) {
        reset_entries();
        entry(c.n, c.s).text = c.text;
        write(image());
        std::string english = english_template(c.n, c.s);
        // The expected text is cut at the bar, because text_of returns no insert names.
        std::string mine(std::string_view(c.text).substr(0, std::string_view(c.text).find('|')));
        EXPECT_EQ(text_of(c.n, c.s), c.ok ? mine : kCorrupt + english) << c.text;
        // one bad template makes the whole file corrupt
        EXPECT_EQ(text_of(36, 0), (c.ok ? "" : kCorrupt) + english_template(36, 0)) << c.text;
        if (!c.ok) {
            // raising it gives the English detail, with the inserts in place
            run_program("/p.rexx", 0);
            Outcome o = raise(c.n, c.s, {"a", "b", 1});
            EXPECT_NE(o.text.find(kCorrupt), std::string::npos) << o.text;
            // The rejected template must not show up in any part of the output.
            EXPECT_EQ(o.text.find("%n"), std::string::npos);
        }
    }
}

TEST_F(BrokenFile, TextMissing) {
    // 35.0 becomes 34.7: still in order between 34.6 and 35.1
    Entry& e = entry(35, 0);
    e.n = 34;
    e.s = 7;
    write(image());
    // The count and the order are still right, so the file is accepted and only the missing
    // message carries a prefix, as the next line confirms.
    EXPECT_EQ(text_of(35, 0), "(Text fehlt in der sprachspezifischen Datei: de.mtb) Invalid expression");
    EXPECT_EQ(text_of(36, 0), "Unmatched \"(\" in expression");
    EXPECT_EQ(text_of(41, 99), "");  // in no table: no text, and no complaint
}

}  // namespace

namespace {

// mtbmake: the English table written as a source and built back gives a
// file that reads like the table; a source with a bad template is refused.
TEST_F(BrokenFile, ToolRoundTripAndChecks) {
    const std::string tool = TOLMAR_BUILD_DIR "/tools/mtbmake";
    const std::string src = dir_ + "/en.txt", bad = dir_ + "/bad.txt", out = dir_ + "/de.mtb";
    ASSERT_EQ(std::system((tool + " --english " + src).c_str()), 0);
    ASSERT_EQ(std::system((tool + " " + src + " " + out).c_str()), 0);
    // The tool wrote de.mtb here, not write(), so the reset has to be made explicitly.
    error_reset_language(I());
    // A step of 7 tries 39 of the 267 rows, the first and the last among them.
    for (int i = 0; i < error_english_count(); i += 7) {
        int n, s;
        std::string_view text;
        error_english_row(i, &n, &s, &text);
        EXPECT_EQ(text_of(n, s), english_template(n, s));
    }
    std::remove(out.c_str());
    std::ifstream in(src);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = all.find("\n41.1 ");
    ASSERT_NE(at, std::string::npos);
    // The string found is 6 characters long, line end included, so this is the first character of
    // the text of 41.1. "%n" is an unknown conversion there.
    all.insert(at + 6, "%n");
    std::ofstream(bad) << all;
    EXPECT_NE(std::system((tool + " " + bad + " " + out + " 2>/dev/null").c_str()), 0);
    // Opening the file again empties it, so this one line is the whole source.
    std::ofstream(bad) << "41.1 only one line\n";
    EXPECT_NE(std::system((tool + " " + bad + " " + out + " 2>/dev/null").c_str()), 0);
    // The fixture removes only de.mtb, and its rmdir fails while other files remain.
    std::remove(src.c_str());
    std::remove(bad.c_str());
}

}  // namespace

namespace {

// Damaged files of every kind: each lookup gives the file's text or the
// English one with a prefix, never a crash or an overrun (run under the
// sanitizers too). The generator is fixed, so every run sees the same files.
TEST_F(BrokenFile, RandomDamageIsContained) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, and the remainders taken
        // below depend on them, so they are shifted out.
        return seed >> 8;
    };
    const std::string sound = image();
    for (int round = 0; round < 150; ++round) {
        // Each round starts from the sound image, so damage does not pile up.
        std::string bytes = sound;
        int hits = 1 + static_cast<int>(next() % 4);
        for (int h = 0; h < hits; ++h) {
            // mostly the header and index, sometimes the texts
            std::size_t at = next() % (next() % 4 ? 8 + 16 * 267 : bytes.size());
            // One write in three is a percent sign, which in a text can create or break a
            // conversion; the others are arbitrary bytes.
            bytes[at] = static_cast<char>(next() % 3 ? next() : '%');
        }
        // About one round in eight also shortens the file, possibly to nothing.
        if (next() % 8 == 0) bytes.resize(next() % bytes.size());
        write(bytes);
        for (int i = 0; i < error_english_count(); i += 19) {
            int n, s;
            std::string_view text;
            error_english_row(i, &n, &s, &text);
            std::string got = text_of(n, s);
            std::string english = english_template(n, s);
            // A fallback is longer than the English text, begins with a parenthesis and ends with
            // exactly that text.
            bool prefixed = got.size() > english.size() && got[0] == '(' &&
                            got.compare(got.size() - english.size(), english.size(), english) == 0;
            // Without a prefix the text came from the file. Its letters may be damaged, but its
            // conversions must still fit the inserts.
            EXPECT_TRUE(prefixed || error_conversions(got) == error_conversions(english))
                << "round " << round << ": " << got;
        }
    }
}

TEST(Substitute, RandomTemplatesAreHarmless) {
    std::uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Three of the 15 characters are percent signs, so conversions, unknown sequences and lone
    // signs turn up often. The size used below leaves out the terminating zero.
    const char alphabet[] = "%%%sdcx.*-5n ab";
    std::vector<ErrorInsert> ins = {"one", 2, 'c'};
    for (int round = 0; round < 2000; ++round) {
        std::string tmpl;
        for (std::size_t len = next() % 24; len > 0; --len) tmpl.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        std::string out = error_substitute(tmpl, ins);
        // Three inserts of at most three characters each can add no more than nine, and missing
        // ones add nothing.
        EXPECT_LE(out.size(), tmpl.size() + 3 * 3) << tmpl;
    }
}

}  // namespace
