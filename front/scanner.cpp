// The scanner.
//
// The line preparer reads physical lines (any line-end convention), records
// each as a source line, replaces comments by the filler byte "`" so that no
// column moves, and joins continued lines (a trailing comma, or a line end
// inside a comment). The prepared text is read lazily, one logical line at a
// time, so errors report the line the preparer read last.
//
// The recogniser cuts the prepared text into tokens. What a word is depends
// on where it stands:
//   - the context (Context): clause start, after CALL/SIGNAL, after ON/OFF,
//     after PARSE, after NUMERIC, after DO, ... Each instruction keyword sets
//     the context for the words that may follow it, so "SAY THEN" says a
//     variable while "IF x THEN" ends the condition;
//   - a few flags: the DO header state (TO, BY, FOR, WHILE, UNTIL), whether
//     THEN or WITH is awaited, the ADDRESS state, a name expected after CALL
//     or ADDRESS, template context (PARSE, ARG, PULL, DROP, EXPOSE: blanks
//     separate, no concatenation), and whether the last token ended a term.
// A blank run becomes a BLANK token only where it can concatenate: binary
// operators, ")" and "," absorb the blanks around them, and a term that abuts
// another term gets an explicit CONCAT token in front of it.
#include "front/scanner.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "front/tree.h"

namespace {

// Longest physical line in bytes, terminator not counted. read_physical_line lets a line of 1024
// bytes through and raises error 12 for one of 1025.
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kStreamBuffer = 16384;

// Character classes indexed by the unsigned byte value, built at compile time. The filler "`"
// counts as blank, so a removed comment inside a run of blanks does not split the run.
struct CharTable {
    bool symbol[256] = {};
    bool blank[256] = {};
    constexpr CharTable() {
        for (int c = 'A'; c <= 'Z'; ++c) symbol[c] = symbol[c + 32] = true;
        for (int c = '0'; c <= '9'; ++c) symbol[c] = true;
        for (unsigned char c : {'!', '?', '_', '#', '$', '@', '.'}) symbol[c] = true;
        for (unsigned char c : {' ', '\t', '\v', '\f', '\r', '`'}) blank[c] = true;
    }
};
constexpr CharTable kChars;

// The test for c >= 0 matters because peek returns -1 at the end of the text, which must not index
// the table. The end of text is thus neither a symbol character nor a blank.
bool is_symbol_char(int c) { return c >= 0 && kChars.symbol[c]; }
bool is_blank(int c) { return c >= 0 && kChars.blank[c]; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The empty entry at index 0 stands for KW_NONE, so a Keyword value indexes its own text directly.
// The texts are spelled from the same names as the list macro, in list order.
constexpr const char* kKeywordTexts[] = {
    "",
#define TOLMAR_KW_TEXT(k) #k,
    TOLMAR_KEYWORDS(TOLMAR_KW_TEXT)
#undef TOLMAR_KW_TEXT
};

// The empty entry is left out of the count, so real keywords are numbered 1 to kKeywordCount.
constexpr std::size_t kKeywordCount = std::size(kKeywordTexts) - 1;

// Keywords by first letter, for a lookup that compares few texts: the
// keyword numbers grouped by letter, and where each letter's group starts.
// Made by the compiler, so a start builds no table.
struct KeywordIndex {
    // One entry more than there are letters: the group of letter l is order[start[l]] up to but
    // not including order[start[l + 1]], and this also holds for Z.
    std::uint16_t start[27] = {};
    std::uint16_t order[kKeywordCount] = {};
    constexpr KeywordIndex() {
        // A counting sort. Each keyword is counted one slot above its letter, so the running sum
        // in the next loop turns counts into group starts. With 2 keywords under A and 3 under B,
        // start becomes 0, 2, 5.
        for (std::size_t k = 1; k <= kKeywordCount; ++k) ++start[kKeywordTexts[k][0] - 'A' + 1];
        for (int l = 0; l < 26; ++l) start[l + 1] = static_cast<std::uint16_t>(start[l + 1] + start[l]);
        // A separate copy of the starts serves as the write position of each letter, because start
        // itself must stay unchanged for lookups.
        std::uint16_t next[26] = {};
        for (int l = 0; l < 26; ++l) next[l] = start[l];
        for (std::size_t k = 1; k <= kKeywordCount; ++k) order[next[kKeywordTexts[k][0] - 'A']++] = static_cast<std::uint16_t>(k);
    }
};
constexpr KeywordIndex kKeywordIndex;

// Expects text already in upper case. The length limits reject most symbols before any comparison;
// they must be widened if a keyword of one letter or of more than 11 letters joins the list.
Keyword keyword_of(std::string_view upper) {
    if (upper.size() < 2 || upper.size() > 11 || upper[0] < 'A' || upper[0] > 'Z') return KW_NONE;
    const int l = upper[0] - 'A';
    for (int i = kKeywordIndex.start[l]; i < kKeywordIndex.start[l + 1]; ++i) {
        const int k = kKeywordIndex.order[i];
        if (std::string_view(kKeywordTexts[k]) == upper) return static_cast<Keyword>(k);
    }
    return KW_NONE;
}

// Rests on the order of the keyword list: the instruction keywords must stay together from ADDRESS
// to WHEN, with no sub-keyword between them.
bool is_instruction_keyword(Keyword k) { return k >= KW_ADDRESS && k <= KW_WHEN; }

// These names start with a period but are treated as variable symbols, not constants. Assigning to
// one with "=" at a clause start is still refused with 31.3, except for .LINE, which scan_symbol
// replaces by a number before that rule is reached.
bool is_reserved_name(std::string_view upper) {
    return upper == ".RC" || upper == ".RESULT" || upper == ".SIGL" || upper == ".RS" ||
           upper == ".MN" || upper == ".LINE" || upper == ".ENDOFLINE";
}

bool is_condition(Keyword k) {
    return k == KW_ERROR || k == KW_FAILURE || k == KW_HALT || k == KW_NOTREADY ||
           k == KW_NOVALUE || k == KW_SYNTAX || k == KW_LOSTDIGITS;
}

// Returns 0 for a word that is no redirection option, so the test against redirect_mask in
// scan_symbol fails for ordinary names.
std::uint16_t redirect_bit(Keyword k) {
    switch (k) {
    case KW_INPUT: return kRwInput;
    case KW_OUTPUT: return kRwOutput;
    case KW_ERROR: return kRwError;
    case KW_NORMAL: return kRwNormal;
    case KW_APPEND: return kRwAppend;
    case KW_REPLACE: return kRwReplace;
    case KW_STREAM: return kRwStream;
    case KW_STEM: return kRwStem;
    case KW_LIFO: return kRwLifo;
    case KW_FIFO: return kRwFifo;
    default: return 0;
    }
}

}  // namespace

const char* scan_keyword_text(Keyword kw) { return kKeywordTexts[kw]; }

Scanner::Scanner(Interpreter& interp, ParseResult& result) : interp_(interp), result_(result) {}

void Scanner::input_stream(std::FILE* stream) {
    stream_ = stream;
    if (!inbuf_) inbuf_.reset(new char[kStreamBuffer]);
}

// text_ becomes a view into owned_source, so owned_source must not change while the string is
// scanned. That is why read_physical_line appends to it only for stream input.
void Scanner::input_string(std::string_view text) {
    // The result keeps the text: source lines refer to it.
    result_.owned_source.assign(text);
    result_.source = result_.owned_source.data();
    result_.source_length = result_.owned_source.size();
    text_ = result_.owned_source;
}

// The line is noted before the error is raised so that the report carries it. Callers count on the
// fail functions not returning: after an unclosed string, for instance, prepare_line would
// otherwise go on from an invalid position.
void Scanner::fail(int n, int s, std::string_view insert) {
    scan_note_error_line(interp_, lines_read_);
    raise_error(interp_, n, s, {insert});
}
void Scanner::fail(int n, int s) {
    scan_note_error_line(interp_, lines_read_);
    raise_error(interp_, n, s);
}
void Scanner::fail_number(int n, int s, long long v) {
    scan_note_error_line(interp_, lines_read_);
    raise_error(interp_, n, s, {v});
}
void Scanner::fail2(int n, int s, std::string_view a, std::string_view b) {
    scan_note_error_line(interp_, lines_read_);
    raise_error(interp_, n, s, {a, b});
}

// ---- Line preparer ----

// The next run of unread bytes (refilling the stream buffer); empty at the end.
std::string_view Scanner::input_chunk() {
    if (stream_) {
        if (in_pos_ == in_len_ && !in_eof_) {
            in_len_ = std::fread(inbuf_.get(), 1, kStreamBuffer, stream_);
            in_pos_ = 0;
            if (in_len_ == 0) in_eof_ = true;
        }
        return {inbuf_.get() + in_pos_, in_len_ - in_pos_};
    }
    return text_.substr(text_pos_);
}

// n must not exceed the length of the chunk last returned, since nothing is checked here.
void Scanner::input_skip(std::size_t n) {
    if (stream_) in_pos_ += n; else text_pos_ += n;
}

// Reads one physical line without its terminator (LF, CR, CR LF or LF CR).
// False at the end of the text with nothing read.
bool Scanner::read_physical_line(std::string& line) {
    line.clear();
    std::string_view chunk = input_chunk();
    // the second byte of a CR LF or LF CR pair belongs to the last line end
    if (!chunk.empty() && ((pending_cr_ && chunk[0] == '\n') || (pending_lf_ && chunk[0] == '\r'))) {
        input_skip(1);
        chunk = input_chunk();
    }
    pending_cr_ = pending_lf_ = false;
    if (chunk.empty()) return false;
    // Taken after the leftover terminator byte is skipped, so that it points at the line's first
    // character. For a stream it is the place in owned_source where the line will be appended
    // below.
    std::size_t start_offset = stream_ ? result_.owned_source.size() : text_pos_;
    for (;;) {
        std::size_t k = 0;
        while (k < chunk.size() && chunk[k] != '\n' && chunk[k] != '\r') ++k;
        // Checked before the append, so an overlong line never grows past the limit even when it
        // spans many chunks. This line is not yet counted at this point, so the counter is raised
        // first to make the error name it.
        if (line.size() + k > kMaxLine) {
            lines_read_++;
            fail(12, 0);
        }
        line.append(chunk.data(), k);
        if (k < chunk.size()) {
            (chunk[k] == '\n' ? pending_lf_ : pending_cr_) = true;
            input_skip(k + 1);
            break;
        }
        input_skip(k);
        chunk = input_chunk();
        if (chunk.empty()) break;
    }
    // a lone Ctrl-Z as the last line ends the text
    if (line.size() == 1 && line[0] == '\x1A') {
        chunk = input_chunk();
        if (!chunk.empty() && ((pending_cr_ && chunk[0] == '\n') || (pending_lf_ && chunk[0] == '\r'))) {
            pending_cr_ = pending_lf_ = false;
            input_skip(1);
            chunk = input_chunk();
        }
        if (chunk.empty()) return false;
    }
    lines_read_++;
    // Source lines store their offset and length in 32 bits, so a text that would outgrow them is
    // refused with error 5 instead of wrapping around.
    if (result_.owned_source.size() + line.size() + 1 > 0xFFFFFFFFull) fail(5, 0);
    // The stream's text is gathered with a single LF per line, whatever terminator was read.
    // Appending may move the string's storage, so the source pointer is set again after every
    // line; the line records hold offsets and stay valid.
    if (stream_) {
        result_.owned_source.append(line);
        result_.owned_source.push_back('\n');
        result_.source = result_.owned_source.data();
        result_.source_length = result_.owned_source.size();
    }
    result_.lines.push_back({static_cast<std::uint32_t>(line.size()), static_cast<std::uint32_t>(start_offset)});
    return true;
}

// Removes comments (column-preserving), checks strings, and decides whether
// the line continues on the next one.
void Scanner::prepare_line(std::string& s, int lineno, bool& continued) {
    if (lineno == 1 && s.size() >= 2 && s[0] == '#' && s[1] == '!') {
        s.assign("````");  // the interpreter line of a script is an empty comment
        continued = false;
        return;
    }
    std::size_t n = s.size();
    bool check_rest = false;  // a comma continuation closed its comment here
    for (std::size_t i = 0; i < n;) {
        if (comment_depth_ > 0) {
            if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
                comment_depth_++; s[i] = s[i + 1] = '`'; i += 2;
            } else if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') {
                comment_depth_--; s[i] = s[i + 1] = '`'; i += 2;
                if (comment_depth_ == 0 && comment_continues_) check_rest = true;
            } else {
                s[i++] = '`';
            }
            continue;
        }
        char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            comment_depth_ = 1; s[i] = s[i + 1] = '`'; i += 2;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            std::fill(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), '`');
            break;
        } else if (check_rest && !is_blank(static_cast<unsigned char>(c))) {
            fail_number(64, 1, lineno);
        } else if (c == '\'' || c == '"') {
            // Strings are stepped over whole, which keeps comment markers inside them intact. A
            // doubled quote simply looks like two strings side by side, and the end found is the
            // same. A string must close on its own physical line.
            std::size_t j = s.find(c, i + 1);
            if (j == std::string::npos) fail(6, c == '\'' ? 2 : 3);
            i = j + 1;
        } else if (c == '`') {
            // Outside strings and comments the filler character is refused, because the recogniser
            // could not tell it from a removed comment.
            fail_number(13, 1, '`');
        } else {
            ++i;
        }
    }
    // If another comment opened after the first one closed and is still open, the flag stays set,
    // so the line that finally closes it is held to the same rule.
    if (check_rest && comment_depth_ == 0) comment_continues_ = false;
    continued = false;
    std::size_t k = n;
    while (k > 0 && is_blank(static_cast<unsigned char>(s[k - 1]))) --k;
    // The last character that is neither blank nor filler decides. The comma turns into one blank,
    // so "say a," followed by "b" reads as "say a b". A separating comma at a line end has to be
    // doubled: "f(x,," keeps the first one.
    if (k > 0 && s[k - 1] == ',') {
        s[k - 1] = ' ';
        s.resize(k);
        continued = true;
        if (comment_depth_ > 0) comment_continues_ = true;
    } else if (comment_depth_ > 0 || check_rest) {
        continued = true;  // the line end lies inside a comment, or ends its continuation
    }
}

// Appends the next logical line to the prepared text. False at the end.
bool Scanner::fill() {
    std::string line;
    bool appended = false;
    for (;;) {
        if (!read_physical_line(line)) {
            // The text ended while a comment was still open.
            if (comment_depth_ > 0) fail(6, 1);
            // The last line asked for a continuation that does not exist. The line end is added
            // all the same, so that the clause is closed and every filled stretch of buf_ ends in
            // LF.
            if (appended) buf_.push_back('\n');
            return appended;
        }
        bool continued = false;
        prepare_line(line, lines_read_, continued);
        // One entry per physical line, so tokens on a continued line report the line they really
        // stand on. Offsets count from the start of the whole prepared text and stay valid when
        // next_token discards the front of buf_.
        line_starts_.emplace_back(buf_base_ + buf_.size(), lines_read_);
        buf_.append(line);
        appended = true;
        if (!continued) { buf_.push_back('\n'); return true; }
    }
}

// Looks k characters past pos_ and reads more lines when needed. A refill may move buf_, so
// positions are kept as indexes rather than pointers. Bytes are returned as 0 to 255, which keeps
// them apart from the -1 for the end.
int Scanner::peek(std::size_t k) {
    while (pos_ + k >= buf_.size()) {
        if (text_done_) return -1;
        if (!fill()) { text_done_ = true; return -1; }
    }
    return static_cast<unsigned char>(buf_[pos_ + k]);
}

// p is an index into buf_ and must not lie before pos_, because the difference is unsigned. LF is
// not a blank, so the scan stops at the end of the logical line.
std::size_t Scanner::skip_blanks(std::size_t p) {
    while (is_blank(peek(p - pos_))) ++p;
    return p;
}

// Tokens move forward through the text, so the line of an offset is found
// by moving a cursor over the line starts.
void Scanner::position_of(std::size_t offset, std::int32_t& line, std::int32_t& col) {
    if (line_starts_.empty() || offset < line_starts_.front().first) {
        line = lines_read_ > 0 ? lines_read_ : 1;
        col = 1;
        return;
    }
    // An offset behind the cursor restarts the search from the first line, so a backward request
    // is slower but still right.
    if (line_cursor_ >= line_starts_.size() || line_starts_[line_cursor_].first > offset) line_cursor_ = 0;
    while (line_cursor_ + 1 < line_starts_.size() && line_starts_[line_cursor_ + 1].first <= offset) ++line_cursor_;
    line = line_starts_[line_cursor_].second;
    col = static_cast<std::int32_t>(offset - line_starts_[line_cursor_].first + 1);
}

// ---- Recogniser ----

void Scanner::next_token(Token& tok) {
    if (have_pending_) {
        have_pending_ = false;
        tok = std::move(pending_);
        prev_ends_term_ = pending_ends_term_;
        return;
    }
    // Consumed text is dropped only here, between tokens, when pos_ is the one index into buf_
    // still in use. buf_base_ grows by the same amount, so buf_base_ + pos_ stays the same. The
    // threshold keeps these moves of the buffer rare.
    if (pos_ > 65536) {
        buf_.erase(0, pos_);
        buf_base_ += pos_;
        pos_ = 0;
    }
    scan(tok);
}

// `end` must be the index of a ";" or LF in buf_. The token text is ";" for the first and empty
// for the second. groups_ and then_expected_ are left alone here, because groups span clauses and
// THEN may come in a later one.
void Scanner::clause_end(Token& tok, std::size_t end) {
    tok.type = T_CLAUSE_END;
    if (buf_[end] == ';') tok.text.assign(1, ';'); else tok.text.clear();
    pos_ = end + 1;
    prev_ends_term_ = false;
    ignore_blank_ = true;
    // The context is C_THEN only until the condition's first token changes it to C_CLAUSE. After
    // "IF a" and a line end, the reset below therefore applies, and THEN is recognised as an
    // instruction keyword at the clause start.
    if (ctx_ == C_THEN) return;  // THEN may still follow on a later line
    ctx_ = C_START;
    if (value_misplaced_) fail(38, 1, tok.text);
    do_state_ = 0;
    value_misplaced_ = name_expected_ = signal_read_ = trace_read_ = form_read_ = false;
    addr_state_ = 0;
    template_ = 0;
    if (with_expected_ == 2) with_expected_ = 0;
}

// Delivers a term, preceded by an implicit CONCAT when it abuts a term.
void Scanner::deliver_term(Token& tok, bool ends_term) {
    // In templates and ADDRESS redirections, neighbouring terms are separate items, so no operator
    // is put between them.
    bool concat = prev_ends_term_ && template_ == 0 && addr_state_ != 4;
    if (concat) {
        // For 'a'b, the caller has already moved pos_ past b. The token for b is stored, and the
        // same Token is returned as CONCAT with b's line and column; the next call then delivers
        // b.
        pending_ = tok;
        pending_ends_term_ = ends_term;
        have_pending_ = true;
        tok.type = T_CONCAT;
        tok.kw = KW_NONE;
        tok.text.clear();
        prev_ends_term_ = false;
        return;
    }
    prev_ends_term_ = ends_term;
}

void Scanner::scan(Token& tok) {
    // ignore_blank_, trace_read_ and form_read_ each concern just the token after the one that set
    // them. They are copied and cleared first, so whatever this token sets is meant for the next
    // one.
    bool ignore = ignore_blank_;
    ignore_blank_ = false;
    trace_now_ = trace_read_;
    form_now_ = form_read_;
    trace_read_ = form_read_ = false;
    for (;;) {
        tok.text.clear();
        tok.kw = KW_NONE;
        tok.assign_op = T_EOF;
        while (peek(0) == '`') ++pos_;
        int c = peek(0);
        position_of(buf_base_ + pos_, tok.line, tok.column);
        if (c < 0) {
            // A DO or SELECT still lacks its END.
            if (groups_ > 0) fail(14, 0);
            tok.type = T_EOF;
            return;
        }
        if (is_blank(c)) {
            std::size_t p = skip_blanks(pos_);
            int d = peek(p - pos_);
            if (d == ';' || d == '\n') { clause_end(tok, p); return; }
            if (template_ != 0 || addr_state_ == 4) { pos_ = p; continue; }
            pos_ = p;
            // An operator after the blanks absorbs them: "a + b" gives three tokens. pos_ must
            // already stand on the operator. On false, pos_ is unchanged and the blanks are judged
            // below.
            if (d >= 0 && scan_operator(tok, true)) return;
            if (addr_state_ != 3 && (ctx_ == C_START || ignore || d < 0)) { ignore = false; continue; }
            // Here the blanks stand between two terms, as in "a b", and mean concatenation with a
            // blank. The following term is no longer an abuttal, so prev_ends_term_ is cleared to
            // avoid a second operator.
            tok.type = T_BLANK;
            prev_ends_term_ = false;
            return;
        }
        if (c == ';' || c == '\n') { clause_end(tok, pos_); return; }
        if (is_symbol_char(c)) { scan_symbol(tok); return; }
        if (c == '\'' || c == '"') { scan_string(tok); return; }
        // The label rules consume the colon after a name at a clause start, so a colon that gets
        // here belongs to no label.
        if (c == ':') fail(20, 1, ":");
        if (scan_operator(tok, false)) return;
        fail_number(13, 1, c);
    }
}

// Operators with the blanks they absorb; blanks may stand between the
// characters of a two- or three-character operator.
bool Scanner::scan_operator(Token& tok, bool after_blanks) {
    std::size_t p = pos_;
    auto at = [this](std::size_t q) { return peek(q - pos_); };
    // the next operator character after optional blanks, or -1
    auto next_op = [&](std::size_t q, std::size_t& where) {
        // The position found is passed back separately, and `end` moves only when take accepts the
        // character. "* *" is thus a power operator whose text is "**", without the blank.
        std::size_t r = skip_blanks(q);
        where = r;
        return at(r);
    };
    int c = at(p);
    std::size_t end = p + 1, w = 0;
    TokenType t;
    std::string text(1, static_cast<char>(c));
    auto take = [&](char ch, std::size_t where) { text.push_back(ch); end = where + 1; };
    switch (c) {
    case '+': t = T_PLUS; break;
    case '-': t = T_MINUS; break;
    case '*':
        if (next_op(end, w) == '*') { take('*', w); t = T_POWER; } else t = T_MUL;
        break;
    case '/':
        if (next_op(end, w) == '/') { take('/', w); t = T_REM; } else t = T_DIV;
        break;
    case '%': t = T_INTDIV; break;
    case '|':
        if (next_op(end, w) == '|') { take('|', w); t = T_CONCAT; } else t = T_OR;
        break;
    case '&':
        if (next_op(end, w) == '&') { take('&', w); t = T_XOR; } else t = T_AND;
        break;
    case '=': {
        int d = next_op(end, w);
        if (d == '=') { take('=', w); t = T_STRICT_EQ; }
        else if (d == '<') { take('<', w); t = T_LE; }
        else if (d == '>') { take('>', w); t = T_GE; }
        else t = T_EQ;
        break;
    }
    case '<': {
        int d = next_op(end, w);
        if (d == '>') { take('>', w); t = T_NE; }
        else if (d == '=') { take('=', w); t = T_LE; }
        else if (d == '<') {
            take('<', w);
            if (next_op(end, w) == '=') { take('=', w); t = T_STRICT_LE; } else t = T_STRICT_LT;
        } else t = T_LT;
        break;
    }
    case '>': {
        int d = next_op(end, w);
        if (d == '<') { take('<', w); t = T_NE; }
        else if (d == '=') { take('=', w); t = T_GE; }
        else if (d == '>') {
            take('>', w);
            if (next_op(end, w) == '=') { take('=', w); t = T_STRICT_GE; } else t = T_STRICT_GT;
        } else t = T_GT;
        break;
    }
    // A negated comparison maps to its opposite: "\<" (not less) becomes T_GE and "\>" becomes
    // T_LE. The strict forms keep token types of their own.
    case '\\': case '^': case '~': {
        int d = next_op(end, w);
        if (d == '=') {
            take('=', w);
            if (next_op(end, w) == '=') { take('=', w); t = T_STRICT_NE; } else t = T_NE;
        } else if (d == '<') {
            take('<', w);
            if (next_op(end, w) == '<') { take('<', w); t = T_STRICT_NLT; } else t = T_GE;
        } else if (d == '>') {
            take('>', w);
            if (next_op(end, w) == '>') { take('>', w); t = T_STRICT_NGT; } else t = T_LE;
        } else t = T_NOT;
        break;
    }
    case '(': t = T_LPAREN; break;
    case ')': t = T_RPAREN; break;
    case ',': t = T_COMMA; break;
    default: return false;
    }
    // These two begin a term instead of joining two, so the blanks before them must survive: "a
    // (b)" is a concatenation with a blank. scan then produces the BLANK token and meets the
    // operator again on the next call.
    if (after_blanks && (t == T_NOT || t == T_LPAREN)) return false;
    pos_ = end;
    // Blanks after ")" are left in place because they may concatenate, as in "(a) b". After the
    // other operators they have no meaning.
    if (t != T_RPAREN) pos_ = skip_blanks(pos_);
    tok.type = t;
    tok.text = std::move(text);
    if (ctx_ != C_THEN || t != T_RPAREN) ctx_ = C_CLAUSE;
    name_expected_ = false;
    if (addr_state_ == 1) addr_state_ = 2;
    // An opening parenthesis starts a term, so ")(" receives a CONCAT in between. It does not end
    // one, so the first operand inside gets none.
    if (t == T_LPAREN) { deliver_term(tok, false); return true; }
    prev_ends_term_ = (t == T_RPAREN);
    return true;
}

void Scanner::scan_symbol(Token& tok) {
    std::size_t end = pos_;
    while (is_symbol_char(peek(end - pos_))) ++end;
    // a number's signed exponent: digits with at most one period, "E", sign, digits
    {
        // The view into buf_ stays valid during the peeks that matter: the character at `end` is
        // then a sign, and since filled text ends in LF, the one after it is already in the
        // buffer.
        std::string_view s(buf_.data() + pos_, end - pos_);
        char last = s.empty() ? 0 : upper_ascii(s.back());
        int sign = peek(end - pos_);
        if (last == 'E' && (sign == '+' || sign == '-') && is_digit(peek(end + 1 - pos_))) {
            bool ok = true, digit = false;
            int periods = 0;
            for (std::size_t i = 0; i + 1 < s.size(); ++i) {
                if (is_digit(s[i])) digit = true;
                else if (s[i] == '.') periods++;
                else ok = false;
            }
            // "1.5E+3" becomes one symbol, since "1.5" holds a digit and at most one period. "E+3"
            // has no digit before the E and stays a sum. In "1E+3X" the exponent runs into a
            // symbol character, so the symbol ends at "1E".
            if (ok && digit && periods <= 1) {
                std::size_t e = end + 1;
                while (is_digit(peek(e - pos_))) ++e;
                if (!is_symbol_char(peek(e - pos_))) end = e;
            }
        }
    }
    std::string upper(buf_.data() + pos_, end - pos_);
    for (char& ch : upper) ch = upper_ascii(ch);
    if (upper == ".LINE") {
        // replaced by the number of the line it stands on
        pos_ = end;
        tok.type = T_CONSTANT_SYMBOL;
        tok.text = std::to_string(tok.line);
        if (form_now_) fail2(25, 11, "ENGINEERING SCIENTIFIC", tok.text);
        ctx_ = C_CLAUSE;
        deliver_term(tok, true);
        return;
    }
    // Must come before the general rules below, because it decides whether the word is a keyword,
    // target or label. When it returns false it has changed neither the token nor the scanner's
    // flags.
    if (symbol_context_rules(tok, upper, end)) return;

    bool constant = (is_digit(upper[0]) || upper[0] == '.') && !is_reserved_name(upper);
    // TRACE VALUE never gets here, since the context rules take VALUE first. "?r" gives the text
    // "?R"; scanning resumes after the letters and question marks, even within the symbol.
    if (trace_now_ && (is_letter(upper[0]) || upper[0] == '?')) {
        // the word after TRACE: letters and "?"
        std::size_t n = 0;
        while (n < upper.size() && (is_letter(upper[n]) || upper[n] == '?')) ++n;
        tok.type = T_TRACE_WORD;
        tok.text = upper.substr(0, n);
        pos_ = skip_blanks(pos_ + n);
        ctx_ = C_CLAUSE;
        prev_ends_term_ = false;
        return;
    }
    // The permitted words after NUMERIC FORM were taken by the context rules, so any other symbol
    // directly after it is an error.
    if (form_now_) fail2(25, 11, "ENGINEERING SCIENTIFIC", upper);
    pos_ = end;
    tok.text = std::move(upper);
    tok.type = constant ? T_CONSTANT_SYMBOL : T_VARIABLE_SYMBOL;
    // In a template a lone period is a placeholder, and a symbol made of digits alone is a column
    // position, so both get token types of their own.
    if (template_ != 0) {
        if (tok.text == ".") { tok.type = T_DOT; prev_ends_term_ = false; return; }
        if (std::all_of(tok.text.begin(), tok.text.end(), is_digit)) {
            tok.type = T_WHOLE_NUMBER; prev_ends_term_ = false; return;
        }
    }
    // The blank after the name is dropped and prev_ends_term_ cleared, so in "ADDRESS env cmd" the
    // command starts an expression of its own and is not joined to the name.
    if (addr_state_ == 1) {
        // the environment name after ADDRESS
        addr_state_ = 2;
        name_expected_ = false;
        ignore_blank_ = true;
        prev_ends_term_ = false;
        return;
    }
    ctx_ = C_CLAUSE;
    // Tested before the "(" check below, so in "CALL f(x)" the name comes out as a plain symbol
    // and the parenthesis as the next token.
    if (name_expected_) {
        name_expected_ = false;
        ignore_blank_ = true;
        prev_ends_term_ = false;
        return;
    }
    // The first symbol after PARSE VAR names the variable to parse; the template proper starts
    // after it.
    if (template_ == 2) {
        template_ = 1;
        ignore_blank_ = true;
        prev_ends_term_ = false;
        return;
    }
    // Only fillers are skipped: a comment between name and parenthesis still makes a function
    // call, while a blank in "f (x)" makes it a concatenation. The parenthesis is consumed as part
    // of the call token.
    std::size_t q = 0;
    while (peek(q) == '`') ++q;
    if (peek(q) == '(' && template_ == 0) {
        pos_ += q + 1;
        tok.type = T_SYMBOL_CALL;
        ignore_blank_ = true;
        deliver_term(tok, false);
        return;
    }
    if (redirect_mask != 0 && tok.type == T_VARIABLE_SYMBOL) {
        Keyword k = keyword_of(tok.text);
        if (redirect_bit(k) & redirect_mask) {
            tok.type = T_KEYWORD;
            tok.kw = k;
            prev_ends_term_ = false;
            return;
        }
    }
    if (addr_state_ == 4) ignore_blank_ = true;
    deliver_term(tok, true);
}

// Keywords, assignments, labels and loop variables: the rules that depend on
// the context. True when the symbol was taken here.
bool Scanner::symbol_context_rules(Token& tok, std::string_view upper, std::size_t end) {
    // Looking past the blanks shows whether "=", ":" or an operator follows, on which the choice
    // between name and keyword rests. pos_ does not move unless the symbol is taken.
    std::size_t after = skip_blanks(end);
    int next = peek(after - pos_);
    bool constant = (is_digit(upper[0]) || upper[0] == '.') && !is_reserved_name(upper);
    // Moving to `after` swallows the blanks behind a keyword, so none of them becomes a BLANK
    // token.
    auto keyword = [&](Keyword k, Context c) {
        tok.type = T_KEYWORD;
        tok.kw = k;
        tok.text = scan_keyword_text(k);
        pos_ = after;
        ctx_ = c;
        prev_ends_term_ = false;
        return true;
    };
    Keyword kw = keyword_of(upper);
    if (ctx_ == C_START) {
        // Assignments and labels are tested before keywords, so no keyword is reserved: "if = 1"
        // sets a variable named IF. Symbols that start with a digit or period cannot be targets.
        if (next == '=') {
            if (upper[0] == '.' || is_digit(upper[0])) {
                if (is_reserved_name(upper)) fail(31, 3, upper);
                if (upper[0] == '.') fail(50, 1, upper);
                fail(31, 2, upper);
            }
            tok.type = T_ASSIGN_TARGET;
            tok.text.assign(upper);
            pos_ = skip_blanks(after + 1);
            ctx_ = C_CLAUSE;
            prev_ends_term_ = false;
            return true;
        }
        if (!constant && next >= 0 && std::strchr("+-*/%|&", next)) {
            // compound assignment: v op= expression
            static const struct { const char* op; TokenType t; } ops[] = {
                {"//", T_REM}, {"**", T_POWER}, {"||", T_CONCAT}, {"&&", T_XOR},
                {"+", T_PLUS}, {"-", T_MINUS}, {"*", T_MUL}, {"/", T_DIV},
                {"%", T_INTDIV}, {"&", T_AND}, {"|", T_OR},
            };
            for (const auto& o : ops) {
                std::size_t n = std::strlen(o.op), i = 0;
                while (i < n && peek(after + i - pos_) == o.op[i]) ++i;
                if (i == n && peek(after + n - pos_) == '=' && peek(after + n + 1 - pos_) != '=') {
                    tok.type = T_ASSIGN_TARGET;
                    tok.assign_op = o.t;
                    tok.text.assign(upper);
                    pos_ = skip_blanks(after + n + 1);
                    ctx_ = C_CLAUSE;
                    prev_ends_term_ = false;
                    return true;
                }
                if (i == n) break;
            }
        }
        if (next == ':') {
            tok.type = T_LABEL_NAME;
            tok.text.assign(upper);
            pos_ = skip_blanks(after + 1);
            // The context stays at clause start, so another label or an instruction may follow on
            // the same line.
            ctx_ = C_START;
            prev_ends_term_ = false;
            ignore_blank_ = true;
            return true;
        }
        if (is_instruction_keyword(kw)) {
            switch (kw) {
            case KW_ADDRESS:
                with_expected_ = 2; addr_state_ = 1; name_expected_ = true;
                return keyword(kw, C_ADDRTRACE);
            case KW_ARG: case KW_DROP: case KW_PULL: case KW_UPPER:
                template_ = 1;
                return keyword(kw, C_CLAUSE);
            case KW_CALL: name_expected_ = true; return keyword(kw, C_CALLSIG);
            // groups_ counts open DO and SELECT groups; END lowers it, and a nonzero count at the
            // end of the text is an error. do_state_ 1 means a DO header with no control variable
            // or FOREVER so far.
            case KW_DO: groups_++; do_state_ = 1; return keyword(kw, C_DO);
            // The words after these start a new instruction without a clause end in between, so
            // the context returns to C_START.
            case KW_ELSE: case KW_OTHERWISE: case KW_THEN:
                if (kw == KW_THEN) then_expected_ = false;
                keyword(kw, C_START);
                ignore_blank_ = true;
                return true;
            case KW_END:
                if (groups_ == 0) fail(10, 1);
                groups_--;
                return keyword(kw, C_CLAUSE);
            case KW_IF: case KW_WHEN:
                then_expected_ = true;
                then_line_ = tok.line;
                return keyword(kw, C_THEN);
            case KW_NUMERIC: return keyword(kw, C_NUMERIC);
            case KW_PARSE: template_ = 1; return keyword(kw, C_PARSE);
            case KW_PROCEDURE: return keyword(kw, C_PROC);
            case KW_SELECT: groups_++; return keyword(kw, C_CLAUSE);
            case KW_SIGNAL: signal_read_ = true; return keyword(kw, C_CALLSIG);
            case KW_TRACE: trace_read_ = true; keyword(kw, C_ADDRTRACE); trace_read_ = true; return true;
            default: return keyword(kw, C_CLAUSE);
            }
        }
        return false;
    }
    // Tested before the sub-keywords, so that any variable name may control the loop. State 2 then
    // permits TO, BY and FOR. pos_ stops at the "=", which becomes the next token.
    if (ctx_ == C_DO && next == '=' && peek(after + 1 - pos_) != '=') {
        // the control variable (longer than any keyword match: "do to = 1")
        if (upper[0] == '.' && !is_reserved_name(upper)) fail(50, 1, upper);
        if (!constant) {
            tok.type = T_LOOP_VARIABLE;
            tok.text.assign(upper);
            pos_ = after;
            do_state_ = 2;
            ctx_ = C_CLAUSE;
            prev_ends_term_ = false;
            return true;
        }
    }
    if (kw == KW_NONE) return false;
    // sub-keywords of the context
    switch (ctx_) {
    case C_CALLSIG:
        // name_expected_ is set after CALL but not after SIGNAL. VALUE is thus a keyword in
        // "SIGNAL VALUE x" but a routine name in "CALL value".
        if (kw == KW_VALUE && !name_expected_) { signal_read_ = false; return keyword(kw, C_CLAUSE); }
        if (kw == KW_ON || kw == KW_OFF) return keyword(kw, C_ONOFF);
        break;
    case C_ONOFF:
        if (is_condition(kw)) return keyword(kw, C_COND);
        break;
    case C_COND:
        if (kw == KW_NAME) return keyword(kw, C_CLAUSE);
        break;
    case C_PROC:
        if (kw == KW_EXPOSE) { template_ = 1; return keyword(kw, C_CLAUSE); }
        break;
    case C_PARSE:
        // The context stays C_PARSE, because the word naming the source still has to follow.
        if (kw == KW_UPPER || kw == KW_LOWER || kw == KW_CASELESS) return keyword(kw, C_PARSE);
        if (kw == KW_ARG || kw == KW_NUMERIC || kw == KW_PULL || kw == KW_SOURCE ||
            kw == KW_EXTERNAL || kw == KW_LINEIN || kw == KW_VERSION)
            return keyword(kw, C_CLAUSE);
        if (kw == KW_VAR) { template_ = 2; return keyword(kw, C_CLAUSE); }
        // The text up to WITH is an ordinary expression, so template mode is switched off here and
        // on again when WITH is met. Otherwise blanks in it would not concatenate.
        if (kw == KW_VALUE) {
            with_expected_ = 1; template_ = 0;
            return keyword(kw, C_PARSEVALUE);
        }
        break;
    case C_NUMERIC:
        if (kw == KW_DIGITS || kw == KW_FUZZ) return keyword(kw, C_CLAUSE);
        if (kw == KW_FORM) { keyword(kw, C_FORM); form_read_ = true; return true; }
        break;
    case C_FORM:
        if (kw == KW_VALUE || kw == KW_SCIENTIFIC || kw == KW_ENGINEERING) {
            form_now_ = false;
            return keyword(kw, C_CLAUSE);
        }
        break;
    case C_DO:
        if (kw == KW_FOREVER) { do_state_ = 2; return keyword(kw, C_CLAUSE); }
        break;
    case C_ADDRTRACE:
        if (kw == KW_VALUE) {
            if (addr_state_ == 1) addr_state_ = 3;
            name_expected_ = false;
            trace_now_ = false;
            return keyword(kw, C_CLAUSE);
        }
        break;
    default:
        break;
    }
    // Without an IF or WHEN waiting for it, THEN falls through and is an ordinary variable.
    if (kw == KW_THEN && then_expected_ && (ctx_ == C_CLAUSE || ctx_ == C_THEN)) {
        then_expected_ = false;
        keyword(kw, C_START);
        ignore_blank_ = true;
        return true;
    }
    if (kw == KW_WITH && do_state_ == 0 && with_expected_ != 0) {
        // After PARSE VALUE, WITH opens the template; after ADDRESS it opens the redirections,
        // addr_state_ 4.
        if (with_expected_ == 1) template_ = 1; else addr_state_ = 4;
        with_expected_ = 0;
        return keyword(kw, C_CLAUSE);
    }
    // In state 1 there is no control variable, so "DO 5 TO 9" raises 27.1. In states 0 and 3 the
    // words are plain variables, as in "DO i = 1 TO 9 WHILE to < 3".
    if (kw == KW_TO || kw == KW_BY || kw == KW_FOR) {
        if (do_state_ == 2) return keyword(kw, C_CLAUSE);
        if (do_state_ == 1) fail(27, 1, upper);
    }
    // One WHILE or UNTIL is permitted per header; a second one finds state 3 and raises 27.1.
    if (kw == KW_WHILE || kw == KW_UNTIL) {
        if (do_state_ == 1 || do_state_ == 2) { do_state_ = 3; return keyword(kw, C_CLAUSE); }
        if (do_state_ == 3) fail(27, 1, upper);
    }
    return false;
}

// A hexadecimal or binary string: checks its form and packs its digits into
// bytes from the right.
void Scanner::literal_string(Token& tok, std::string_view content, int radix) {
    const int err_blank = radix == 16 ? 1 : 2;
    const int err_char = radix == 16 ? 3 : 4;
    // Blanks may separate groups of digits. The first group may have any length, but each later
    // one must be a multiple of 2 hexadecimal or 4 binary digits. A blank at either end is an
    // error.
    const std::size_t unit = radix == 16 ? 2 : 4;
    const std::size_t n = content.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto digit_value = [radix](char c) -> int {
        if (c >= '0' && c <= '9') return (c - '0') < radix ? c - '0' : -1;
        if (radix == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (radix == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string digits;
    if (n > 0) {
        if (blank(content[0])) fail_number(15, err_blank, 1);
        std::size_t group = 0;
        bool first = true;
        for (std::size_t i = 0; i < n; ++i) {
            char c = content[i];
            if (blank(c)) {
                if (group > 0) {
                    // The position reported counts from 1. For 'F 0'x the last group has one
                    // digit, so the check after the loop reports position 4, just past the end.
                    if (!first && group % unit != 0) fail_number(15, err_blank, static_cast<long long>(i + 1));
                    first = false;
                    group = 0;
                }
                if (i == n - 1) fail_number(15, err_blank, static_cast<long long>(i + 1));
            } else if (digit_value(c) >= 0) {
                group++;
                digits.push_back(c);
            } else {
                scan_note_error_line(interp_, lines_read_);
                raise_error(interp_, 15, err_char, {c});
            }
        }
        if (!first && group % unit != 0) fail_number(15, err_blank, static_cast<long long>(n + 1));
    }
    tok.text.clear();
    const std::size_t per_byte = radix == 16 ? 2 : 8;
    // Only the first byte may be short, which has the effect of padding with zeros on the left.
    // 'F0A'x has three digits, so lead is 1 and the bytes are 0F and 0A. '10001'b has lead 5 and
    // gives the byte 11 in hexadecimal. An empty string gives no bytes.
    std::size_t lead = digits.size() % per_byte;
    if (lead == 0 && !digits.empty()) lead = per_byte;
    std::size_t i = 0;
    while (i < digits.size()) {
        std::size_t take = (i == 0) ? lead : per_byte;
        int v = 0;
        for (std::size_t j = 0; j < take; ++j) v = v * radix + digit_value(digits[i + j]);
        tok.text.push_back(static_cast<char>(v));
        i += take;
    }
}

void Scanner::scan_string(Token& tok) {
    char q = buf_[pos_];
    std::size_t p = pos_ + 1;
    std::string content;
    for (;;) {
        int c = peek(p - pos_);
        if (c < 0 || c == '\n') fail(6, 0);
        if (c == q) {
            // A doubled quote stands for one quote character, so "p" steps over both and the
            // string goes on.
            if (peek(p + 1 - pos_) == q) { content.push_back(q); p += 2; continue; }
            break;
        }
        content.push_back(static_cast<char>(c));
        ++p;
    }
    std::size_t end = p + 1;
    // A string before a colon is a label too. Its text keeps its case, unlike a symbol's. The
    // context is still C_START, so an instruction may follow.
    if (ctx_ == C_START) {
        std::size_t after = skip_blanks(end);
        if (peek(after - pos_) == ':') {
            tok.type = T_LABEL_NAME;
            tok.text = std::move(content);
            pos_ = skip_blanks(after + 1);
            prev_ends_term_ = false;
            ignore_blank_ = true;
            return;
        }
    }
    int c1 = peek(end - pos_);
    bool literal = false;
    // The suffix counts only when no symbol character follows it: 'ab'x is hexadecimal, while
    // 'ab'xyz is a string abutting the variable XYZ.
    if ((c1 == 'x' || c1 == 'X' || c1 == 'b' || c1 == 'B') && !is_symbol_char(peek(end + 1 - pos_))) {
        // raw content: a literal's doubled quotes are not digits anyway
        literal_string(tok, content, (c1 == 'x' || c1 == 'X') ? 16 : 2);
        tok.type = (c1 == 'x' || c1 == 'X') ? T_HEX_LITERAL : T_BIN_LITERAL;
        ++end;
        literal = true;
    } else {
        tok.text = std::move(content);
        tok.type = T_STRING_LITERAL;
    }
    pos_ = end;
    if (form_now_) fail2(25, 11, "ENGINEERING SCIENTIFIC", tok.text);
    if (addr_state_ == 1) {
        addr_state_ = 2;
        name_expected_ = false;
        ignore_blank_ = true;
        prev_ends_term_ = false;
        return;
    }
    ctx_ = C_CLAUSE;
    // A parenthesis right behind the string makes it a function call and is consumed with it. In a
    // template it is left for the next token instead.
    if (peek(0) == '(' && template_ == 0) {
        ++pos_;
        tok.type = literal ? T_SYMBOL_CALL : T_STRING_CALL;
        ignore_blank_ = true;
        name_expected_ = false;
        deliver_term(tok, false);
        return;
    }
    if (name_expected_) {
        name_expected_ = false;
        ignore_blank_ = true;
        prev_ends_term_ = false;
        return;
    }
    if (signal_read_) { prev_ends_term_ = true; return; }
    if (addr_state_ == 4) ignore_blank_ = true;
    deliver_term(tok, true);
}
