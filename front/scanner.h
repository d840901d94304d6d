// The scanner: reads program text line by line (recording every source line),
// removes comments, joins continued lines and turns the text into tokens with
// REXX's context rules (keywords only where they are keywords, blanks only
// where they concatenate, the implicit concatenation of abutting terms).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Interpreter;
struct ParseResult;

enum TokenType : std::uint8_t {
    T_EOF, T_CLAUSE_END, T_ASSIGN_TARGET, T_LABEL_NAME, T_LOOP_VARIABLE,
    T_VARIABLE_SYMBOL, T_CONSTANT_SYMBOL, T_STRING_LITERAL, T_HEX_LITERAL,
    T_BIN_LITERAL, T_SYMBOL_CALL, T_STRING_CALL, T_WHOLE_NUMBER, T_DOT,
    T_TRACE_WORD, T_BLANK, T_CONCAT, T_KEYWORD,
    // operators
    T_PLUS, T_MINUS, T_MUL, T_DIV, T_INTDIV, T_REM, T_POWER, T_AND, T_XOR, T_OR,
    T_EQ, T_NE, T_GT, T_LT, T_GE, T_LE, T_STRICT_EQ, T_STRICT_NE, T_STRICT_GT,
    T_STRICT_LT, T_STRICT_GE, T_STRICT_LE, T_STRICT_NGT, T_STRICT_NLT,
    T_NOT, T_LPAREN, T_RPAREN, T_COMMA,
};

#define TOLMAR_KEYWORDS(X)                                                      \
    X(ADDRESS) X(ARG) X(CALL) X(DO) X(DROP) X(ELSE) X(END) X(EXIT) X(IF)        \
    X(INTERPRET) X(ITERATE) X(LEAVE) X(NOP) X(NUMERIC) X(OPTIONS) X(OTHERWISE)  \
    X(PARSE) X(PROCEDURE) X(PULL) X(PUSH) X(QUEUE) X(RETURN) X(SAY) X(SELECT)   \
    X(SIGNAL) X(THEN) X(TRACE) X(UPPER) X(WHEN)                                 \
    X(TO) X(BY) X(FOR) X(WHILE) X(UNTIL) X(FOREVER) X(WITH) X(VALUE) X(ON)     \
    X(OFF) X(NAME) X(EXPOSE) X(LOWER) X(CASELESS) X(SOURCE) X(EXTERNAL)         \
    X(LINEIN) X(VERSION) X(VAR) X(DIGITS) X(FORM) X(FUZZ) X(SCIENTIFIC)         \
    X(ENGINEERING) X(ERROR) X(FAILURE) X(HALT) X(NOTREADY) X(NOVALUE)          \
    X(SYNTAX) X(LOSTDIGITS) X(INPUT) X(OUTPUT) X(NORMAL) X(APPEND) X(REPLACE)   \
    X(STREAM) X(STEM) X(LIFO) X(FIFO)

enum Keyword : std::uint8_t {
    KW_NONE,
#define TOLMAR_KW_ENUM(k) KW_##k,
    TOLMAR_KEYWORDS(TOLMAR_KW_ENUM)
#undef TOLMAR_KW_ENUM
};

// Bits of the redirection-word mask (the words ADDRESS ... WITH accepts).
enum RedirectWord : std::uint16_t {
    kRwInput = 1 << 0, kRwOutput = 1 << 1, kRwError = 1 << 2, kRwNormal = 1 << 3,
    kRwAppend = 1 << 4, kRwReplace = 1 << 5, kRwStream = 1 << 6, kRwStem = 1 << 7,
    kRwLifo = 1 << 8, kRwFifo = 1 << 9,
};
constexpr std::uint16_t kRwAll = 0x3FF;

struct Token {
    TokenType type = T_EOF;
    Keyword kw = KW_NONE;         // T_KEYWORD: which keyword
    TokenType assign_op = T_EOF;  // T_ASSIGN_TARGET: the operator of "v op= e", or T_EOF
    std::int32_t line = 1;        // where the token started
    std::int32_t column = 1;
    std::string text;             // upper-cased symbol, string content, converted literal, operator
};

// One scanner per parse. Errors are raised with raise_error; the line they
// report is last_line() (the physical line the line preparer read last).
class Scanner {
public:
    // `result` receives the source lines; it must outlive the scanner.
    Scanner(Interpreter& interp, ParseResult& result);
    void input_stream(std::FILE* stream);
    void input_string(std::string_view text);

    // The next token (the parser's only way to read the text).
    void next_token(Token& tok);

    // Redirection words the parser accepts just now.
    std::uint16_t redirect_mask = 0;
    // Lines read so far (the line scanner errors report).
    int last_line() const { return lines_read_; }
    // Line of the IF or WHEN whose THEN is awaited.
    int then_line() const { return then_line_; }

private:
    enum Context : std::uint8_t {
        C_START, C_CALLSIG, C_ONOFF, C_COND, C_PROC, C_PARSE, C_PARSEVALUE,
        C_NUMERIC, C_FORM, C_DO, C_ADDRTRACE, C_THEN, C_CLAUSE,
    };

    // line preparer
    bool read_physical_line(std::string& line);
    std::string_view input_chunk();
    void input_skip(std::size_t n);
    bool fill();
    void prepare_line(std::string& line, int lineno, bool& continued);
    int peek(std::size_t k);  // byte at pos_ + k, or -1 at end of text
    void position_of(std::size_t offset, std::int32_t& line, std::int32_t& col);

    // recogniser
    void scan(Token& tok);
    void scan_symbol(Token& tok);
    void scan_string(Token& tok);
    bool scan_operator(Token& tok, bool after_blanks);
    void clause_end(Token& tok, std::size_t start);
    void deliver_term(Token& tok, bool ends_term);
    bool symbol_context_rules(Token& tok, std::string_view upper, std::size_t end);
    void literal_string(Token& tok, std::string_view content, int radix);
    [[noreturn]] void fail(int n, int s, std::string_view insert);
    [[noreturn]] void fail(int n, int s);
    [[noreturn]] void fail_number(int n, int s, long long v);
    [[noreturn]] void fail2(int n, int s, std::string_view a, std::string_view b);
    std::size_t skip_blanks(std::size_t p);

    Interpreter& interp_;
    ParseResult& result_;
    std::FILE* stream_ = nullptr;
    std::string_view text_;       // string input
    std::size_t text_pos_ = 0;
    std::unique_ptr<char[]> inbuf_;  // stream input buffer (kStreamBuffer bytes, left uninitialised)
    std::size_t in_pos_ = 0, in_len_ = 0;
    bool in_eof_ = false;
    bool pending_cr_ = false;     // a CR ended the last line; skip a following LF
    bool pending_lf_ = false;     // an LF ended the last line; skip a following CR

    std::string buf_;             // prepared text not yet consumed (from buf_base_)
    std::size_t buf_base_ = 0;    // absolute offset of buf_[0]
    std::size_t pos_ = 0;         // index into buf_
    std::vector<std::pair<std::size_t, int>> line_starts_;  // absolute offset -> physical line
    std::size_t line_cursor_ = 0;  // entry of the last position asked for
    int lines_read_ = 0;
    bool text_done_ = false;
    int comment_depth_ = 0;
    bool comment_continues_ = false;  // a comma continuation waits inside a comment

    Context ctx_ = C_START;
    int do_state_ = 0;
    int groups_ = 0;
    bool then_expected_ = false;
    int then_line_ = 0;
    int with_expected_ = 0;      // 1 after PARSE VALUE, 2 after ADDRESS
    int addr_state_ = 0;         // 0 none, 1 just after ADDRESS, 2 after the environment, 3 VALUE, 4 WITH
    bool name_expected_ = false;
    bool signal_read_ = false;
    bool trace_read_ = false;
    bool form_read_ = false;
    bool trace_now_ = false;     // the current token follows TRACE
    bool form_now_ = false;      // the current token follows NUMERIC FORM
    int template_ = 0;           // 1 template or name list, 2 the PARSE VAR variable is next
    bool value_misplaced_ = false;
    bool ignore_blank_ = true;
    bool prev_ends_term_ = false;
    bool have_pending_ = false;
    bool pending_ends_term_ = false;
    Token pending_;
};

const char* scan_keyword_text(Keyword kw);

// Records the line the error about to be raised reports (parse_current_line).
void scan_note_error_line(Interpreter& interp, int line);
