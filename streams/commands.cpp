// Parsing the STREAM command language.
#include "streams/commands.h"

#include <vector>

#include "core/error.h"
#include "core/interp_state.h"
#include "core/strings.h"
#include "streams/positioning.h"
#include "streams/records.h"

namespace {

// Turns the text of one STREAM command into a StreamCommand, or raises the error that fits what is
// wrong with it. stream_parse_command trims and upper-cases a private copy, compares the whole of
// it with a table of single-word commands, and otherwise chooses a sub-parser by the leading word
// and passes on the rest. The sub-parsers take views into that copy but store only enums, numbers
// and flags, so the result does not depend on it. The code relies on raise_error not returning:
// what follows a failed check assumes that the check held.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view strip_leading(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view strip(std::string_view s) {
    s = strip_leading(s);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A prefix test only, so callers must look at the rest themselves. substr stops at the end of s,
// so a text shorter than the word compares unequal instead of throwing.
bool begins(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

// The open kind of what follows BOTH or WRITE: 0 when it is none.
int write_kind(std::string_view rest) {
    if (rest == "APPEND") return OPEN_APPEND;
    if (rest == "REPLACE") return OPEN_REPLACE;
    if (rest.empty()) return OPEN_WRITE;
    return 0;
}

void parse_open(Interpreter& interp, std::string_view operand, StreamCommand& c) {
    c.kind = StreamCommandKind::open;
    if (operand == "READ") {
        c.open_kind = OPEN_READ;
        return;
    }
    if (begins(operand, "WRITE")) {
        // Checked before the rest is looked at, so in safe mode the refusal comes ahead of a 93.1
        // for a bad word after WRITE.
        stream_check_write(interp, kRefuseStreamCommand);
        std::string_view rest = strip_leading(operand.substr(5));
        c.open_kind = write_kind(rest);
        if (!c.open_kind) raise_error(interp, 93, 1, {"OPEN WRITE", "APPEND REPLACE ''", rest});
        return;
    }
    if (begins(operand, "BOTH") || operand.empty()) {
        // An empty operand means BOTH; it must not reach substr(4), which throws on a view shorter
        // than 4. Its empty rest then gives OPEN_WRITE, as a plain "OPEN BOTH" does.
        std::string_view rest = operand.empty() ? operand : strip_leading(operand.substr(4));
        c.open_kind = write_kind(rest);
        stream_check_write(interp, kRefuseStreamCommand);
        if (!c.open_kind) raise_error(interp, 93, 1, {"OPEN BOTH", "APPEND REPLACE ''", rest});
        return;
    }
    // READ takes no further word, so "READ APPEND" ends here too.
    raise_error(interp, 93, 1, {"OPEN", "BOTH READ WRITE ''", operand});
}

void parse_query(Interpreter& interp, std::string_view operand, StreamCommand& c) {
    c.kind = StreamCommandKind::query;
    static constexpr struct {
        const char* word;
        StreamQuery query;
    } kPlain[] = {
        {"DATETIME", StreamQuery::datetime}, {"EXISTS", StreamQuery::exists},         {"HANDLE", StreamQuery::handle},
        {"SIZE", StreamQuery::size},         {"STREAMTYPE", StreamQuery::streamtype}, {"TIMESTAMP", StreamQuery::timestamp},
    };
    for (const auto& p : kPlain) {
        if (operand == p.word) {
            c.query = p.query;
            return;
        }
    }
    // Stays null only on the path that raises the error below.
    const char* title = nullptr;
    std::string_view rest;
    if (begins(operand, "SEEK")) {
        title = "QUERY SEEK";
        rest = strip_leading(operand.substr(4));
    } else if (begins(operand, "POSITION")) {
        title = "QUERY POSITION";
        rest = strip_leading(operand.substr(8));
    } else {
        raise_error(interp, 93, 1,
                    {"QUERY", "DATETIME TIMESTAMP EXISTS HANDLE SIZE STREAMTYPE SEEK POSITION", operand});
    }
    if (rest == "SYS") {
        c.query = StreamQuery::sys;
        return;
    }
    bool read = begins(rest, "READ");
    if (!read && !begins(rest, "WRITE")) raise_error(interp, 93, 1, {title, "READ WRITE SYS", rest});
    // "SEEK WRITE LINE" arrives here with rest "WRITE LINE"; cutting 5 characters and the blank
    // leaves "LINE", which selects write_line. An absent unit means CHAR.
    std::string_view unit = strip_leading(rest.substr(read ? 4 : 5));
    if (unit == "CHAR" || unit.empty()) {
        c.query = read ? StreamQuery::read_char : StreamQuery::write_char;
    } else if (unit == "LINE") {
        c.query = read ? StreamQuery::read_line : StreamQuery::write_line;
    } else {
        std::string full = std::string(title) + (read ? " READ" : " WRITE");
        raise_error(interp, 93, 1, {full, "CHAR LINE ''", unit});
    }
}

void parse_seek(Interpreter& interp, std::string_view operand, StreamCommand& c) {
    c.kind = StreamCommandKind::seek;
    std::vector<std::string_view> words;
    std::size_t count = 0;
    for (std::size_t i = 0; i < operand.size();) {
        while (i < operand.size() && blank(operand[i])) ++i;
        if (i >= operand.size()) break;
        std::size_t j = i;
        while (j < operand.size() && !blank(operand[j])) ++j;
        // At most three words are kept, but counting goes on so that the error can report the true
        // number.
        if (words.size() < 3) words.push_back(operand.substr(i, j - i));
        ++count;
        i = j;
    }
    // The limits in both messages include the command word, hence the 1 added: "SEEK" alone
    // reports 1 against a minimum of 2.
    long long found = static_cast<long long>(count) + 1;
    if (count == 0) raise_error(interp, 40, 922, {"STREAM", 3, 2, found});
    if (count > 3) raise_error(interp, 40, 923, {"STREAM", 3, 4, found});
    if (count == 3) {
        if (words[2] == "LINE") c.lines = true;
        else if (words[2] != "CHAR") raise_error(interp, 40, 924, {"STREAM", 3, "CHAR LINE", words[2]});
    }
    // The second word may be a direction or a unit. With a unit alone, c.which stays 0, which
    // tells the caller that no direction was named.
    if (count >= 2) {
        std::string_view w = words[1];
        if (w == "READ") c.which = kSeekRead;
        else if (w == "WRITE") c.which = kSeekWrite;
        else if (w == "CHAR") c.lines = false;
        else if (w == "LINE") c.lines = true;
        else raise_error(interp, 40, 924, {"STREAM", 3, "READ WRITE CHAR LINE", w});
    }
    // The position is converted last, so a wrong word count or keyword is reported before a bad
    // number.
    if (!stream_parse_position(words[0], &c.origin, &c.offset))
        raise_error(interp, 40, 924, {"STREAM", 3, "n, +n, -n, =n or <n", words[0]});
}

}  // namespace

bool stream_parse_position(std::string_view word, int* origin, std::int64_t* offset) {
    bool negative = false;
    *origin = kSeekAbsolute;
    if (!word.empty()) {
        // The sign picks the origin: "-5" gives kSeekRelative with offset -5, while "<10" gives
        // kSeekFromEnd with a positive 10. "=" means the same as no sign.
        switch (word.front()) {
        case '=': word.remove_prefix(1); break;
        case '+': *origin = kSeekRelative; word.remove_prefix(1); break;
        case '-': *origin = kSeekRelative; negative = true; word.remove_prefix(1); break;
        case '<': *origin = kSeekFromEnd; word.remove_prefix(1); break;
        default: break;
        }
    }
    std::int64_t v = 0;
    for (char ch : word) {
        if (ch < '0' || ch > '9') return false;
        int d = ch - '0';
        // Tested before multiplying, since signed overflow is undefined. With v =
        // 922337203685477580 a digit 7 still fits and gives INT64_MAX, but 8 is refused. Negating
        // v afterwards cannot overflow either.
        if (v > (INT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    *offset = negative ? -v : v;
    return true;
}

StreamCommand stream_parse_command(Interpreter& interp, std::string_view command) {
    std::string text(strip(command));
    for (char& ch : text) ch = static_cast<char>(char_upper(static_cast<unsigned char>(ch)));
    std::string_view cmd = text;
    StreamCommand c;
    static constexpr struct {
        const char* word;
        StreamCommandKind kind;
        int open_kind;
        bool writes;
    } kWhole[] = {
        {"READ", StreamCommandKind::read, OPEN_READ, false},
        {"WRITE", StreamCommandKind::write, OPEN_WRITE, true},
        {"APPEND", StreamCommandKind::append, OPEN_APPEND_TRANSIENT, true},
        {"UPDATE", StreamCommandKind::update, OPEN_UPDATE, true},
        {"CREATE", StreamCommandKind::create, OPEN_CREATE, true},
        {"CLOSE", StreamCommandKind::close, 0, false},
        {"FLUSH", StreamCommandKind::flush, 0, false},
        {"STATUS", StreamCommandKind::status, 0, false},
        {"FSTAT", StreamCommandKind::fstat, 0, false},
        {"RESET", StreamCommandKind::reset, 0, false},
        {"READABLE", StreamCommandKind::readable, 0, false},
        {"WRITABLE", StreamCommandKind::writable, 0, false},
        {"EXECUTABLE", StreamCommandKind::executable, 0, false},
    };
    // Whole-text comparison keeps READABLE apart from READ, and sends a listed word with anything
    // after it on to the tests below.
    for (const auto& w : kWhole) {
        if (cmd == w.word) {
            if (w.writes) stream_check_write(interp, kRefuseStreamCommand);
            c.kind = w.kind;
            c.open_kind = w.open_kind;
            return c;
        }
    }
    // The leading word has been matched before each substr, so the cut is within the text. SEEK
    // and POSITION share one parser and give the same kind.
    if (begins(cmd, "OPEN")) parse_open(interp, strip_leading(cmd.substr(4)), c);
    else if (begins(cmd, "QUERY")) parse_query(interp, strip_leading(cmd.substr(5)), c);
    else if (begins(cmd, "SEEK")) parse_seek(interp, strip_leading(cmd.substr(4)), c);
    else if (begins(cmd, "POSITION")) parse_seek(interp, strip_leading(cmd.substr(8)), c);
    else raise_error(interp, 93, 3, {"CLOSE FLUSH OPEN POSITION QUERY SEEK", cmd});
    return c;
}
