// Tracing.
//
// Every trace line is built in a reusable buffer from pieces (line number,
// prefix, indentation, clause text or value) and written by
// write_trace_line; no program text or value ever becomes a format string.
// The indentation depth is the number of pending routine calls (the
// traceback stack) plus the number of active DO loops, counted on from the
// calling program's depth.
#include "engine/tracing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/expr.h"
#include "engine/clauses.h"
#include "engine/conditions.h"
#include "engine/variables.h"
#include "front/tree.h"
#include "math/decimal.h"
#include "streams/records.h"

// Writes the trace lines of a running REXX program, handles its interactive pauses and prints the
// traceback. The functions share one TraceState per interpreter, created on first use, and most
// build their line in its buffer before write_trace_line sends it out. The trace letter lives in
// the frame, in the program record and in interp.trace_letter; the clause filter reads the last of
// these, and apply_trace_letter refreshes it from the frame. A pause reads console lines and runs
// them, while flags in the state hold back tracing and further pauses.
struct TraceState {
    bool pausing = false;   // an interactive pause reads or runs debug input
    int last_line = -1;     // line of the last traced clause
    int skip = 0;           // pauses still to pass over (TRACE n)
    bool silent = false;    // tracing suppressed while the skip count runs (TRACE -n)
    int banner = 0;         // 1 just switched on, 2 first pause passed over
    std::string queued;     // letters from the command line
    std::string line;       // the line being built
    std::string html;       // the HTML form of a line
    const ParseNode* bypass = nullptr;  // the node trace_evaluate is evaluating itself
    bool in_debug_line = false;  // a line typed at the pause is running
};

// Deleting needs the complete type, so the deleter is defined here, where TraceState is.
template <>
void Owned<TraceState>::operator()(TraceState* p) const { delete p; }

namespace {

// Counts the bytes taken from the source, not the line number and indentation in front of them.
constexpr std::size_t kMaxClauseText = 1024;
constexpr std::size_t kMaxQueuedLetters = 32;

TraceState& ts(Interpreter& interp) {
    if (!interp.tracing) interp.tracing.reset(new TraceState);
    return *interp.tracing;
}


// With one active loop, a frame at level 3 and a trace_indent of 0 the depth is 1 + 2 + 0 = 3.
// Without a program only the loops count.
int indent_depth(Interpreter& interp) {
    ProgramInfo* p = interp.program;
    int d = clause_loop_depth(interp);
    // (each level below the first is one pending call)
    if (p) d += (interp.frame ? interp.frame->level - 1 : 0) + p->trace_indent;
    return d;
}

// Pads on the left but never cuts: 42 in width 6 gets four blanks, while 1234567 takes seven
// places.
void append_number(std::string& out, long long v, int width) {
    std::string digits = std::to_string(v);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), ' ');
    out += digits;
}

bool is_white(char c) { return c == ' ' || c == '\t'; }
bool is_white_at(std::string_view text, std::size_t i) { return i < text.size() && is_white(text[i]); }

// The source text of a clause: from its position to the end of the clause
// (";" not copied, ":" of a label copied), continuation commas joining lines.
// Quoted strings and comments are copied as they are: their ";" and ":"
// end nothing.
void clause_text(Interpreter& interp, const ParseNode& clause, std::string& out) {
    ProgramInfo* p = interp.program;
    const ParseResult* tree = p && p->tree ? p->tree.get() : nullptr;
    if (!tree || clause.line <= 0) return;
    std::size_t ln = static_cast<std::size_t>(clause.line);
    std::string_view text = tree->line_text(ln);
    // Columns count from 1; a column of 0 or less means the start of the line.
    std::size_t i = clause.column <= 0 ? 0 : static_cast<std::size_t>(clause.column) - 1;
    if (ln > tree->line_count() || i > text.size()) return;
    char quote = 0;
    int comment = 0;  // nesting depth of /* */ comments
    std::size_t copied = 0;
    while (is_white_at(text, i)) ++i;
    for (;;) {
        // The end of the line ends the text even inside a string or comment; only a continuation
        // comma moves on to the next line.
        if (i >= text.size()) return;
        char c = text[i];
        char d = i + 1 < text.size() ? text[i + 1] : '\0';
        if (comment) {
            if (c == '*' && d == '/') --comment;
            else if (c == '/' && d == '*') ++comment;
            if ((c == '*' && d == '/') || (c == '/' && d == '*')) {
                out.push_back(c);
                ++i;
                if (++copied >= kMaxClauseText) return;
                c = d;
            }
        } else if (quote) {
            // A doubled quote, as in 'it''s', closes the string and opens it again at the next
            // byte, so it needs no case of its own.
            if (c == quote) quote = 0;
        } else if (c == '/' && d == '*') {
            comment = 1;
            out.push_back(c);
            ++i;
            if (++copied >= kMaxClauseText) return;
            c = d;
        } else if (c == '-' && d == '-') {
            // A line comment takes the rest of the line, cut to the room that is left, and ends
            // the clause text.
            std::string_view rest = text.substr(i, kMaxClauseText - copied);
            out.append(rest);
            return;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return;
        } else if (c == ':') {
            out.push_back(c);
            return;
        } else if (c == ',') {
            std::size_t j = i + 1;
            while (j < text.size() && is_white(text[j])) ++j;
            // The comma continues the clause only if nothing but white space follows it and there
            // is another line. "say a," and "   b" become "say a b": one blank replaces the comma
            // and the next line's leading white space is dropped. Any other comma is copied.
            if (j >= text.size() && ln < tree->line_count()) {
                out.push_back(' ');
                if (++copied >= kMaxClauseText) return;
                text = tree->line_text(++ln);
                i = 0;
                while (i < text.size() && is_white(text[i])) ++i;
                continue;
            }
        }
        out.push_back(c);
        ++i;
        if (++copied >= kMaxClauseText) return;
    }
}

// Each input byte is looked at once, so the "&" of an entity just written is not escaped again.
void escape_html(std::string_view in, std::string& out) {
    for (char c : in) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
}

bool is_command_clause(const ParseNode& n) {
    return n.kind == NK_COMMAND || (n.kind == NK_ADDRESS && n.child[0]);
}

// The line is seven blanks, the tag between two ">", the indentation and the quoted value; with
// `dotted` the value is a and b joined by a dot. Neither a nor b may view t.line, which is
// overwritten before they are copied.
void write_value_line(Interpreter& interp, char tag, std::string_view a, std::string_view b = {},
                      bool dotted = false, int adjustment = 0) {
    TraceState& t = ts(interp);
    std::string& l = t.line;
    l.assign(7, ' ');
    l.push_back('>');
    l.push_back(tag);
    l.push_back('>');
    l.push_back(' ');
    // A negative sum must become 0 before the cast, or it would turn into a huge length.
    l.append(static_cast<std::size_t>(std::max(0, indent_depth(interp) + adjustment)), ' ');
    l += "  \"";
    l += a;
    if (dotted) {
        l.push_back('.');
        l += b;
    }
    l.push_back('"');
    write_trace_line(interp, l);
}

// The kind alone decides here; trace_node_value changes V to L for a variable that has no value.
char node_tag(const ParseNode& n) {
    switch (n.kind) {
    case NK_CONSTANT: case NK_CONSTANT_NUM: case NK_FOLDED: return 'L';
    case NK_SYMBOL: case NK_STEM: case NK_COMPOUND: return 'V';
    case NK_NEGATE: case NK_PLUS: return 'P';
    case NK_NOT: case NK_AND: case NK_OR: case NK_XOR: return 'U';
    case NK_FUNCTION: case NK_CALL_STRING: case NK_CALL_RESOLVED_1: case NK_CALL_RESOLVED_2:
    case NK_CALL_RESOLVED_3: return 'F';
    default: return 'O';
    }
}

// The tail of a compound symbol as derived now, and whether a variable
// contributed to it.
bool derived_tail(Interpreter& interp, const ParseNode& n, std::string& tail) {
    bool used_variable = false;
    for (const ParseNode* p = n.child[0]; p; p = p->child[0]) {
        if (p != n.child[0]) tail.push_back('.');
        if (p->kind == NK_TAIL_VAR) {
            used_variable = true;
            Value v = var_exists_by_name(interp, p->name_view());
            IntText it(0);
            if (v.has_value()) tail += val_text(v, it);
            else tail += p->name_view();
        } else {
            tail += p->name_view();
        }
    }
    return used_variable;
}

}  // namespace

void trace_init(Interpreter& interp) {
    ts(interp);
    cond_init(interp);
    // Error reporting reaches the traceback through this hook, so trace_init must run before the
    // first error that is to show one.
    error_hooks().traceback = &print_traceback;
    // error messages follow the trace lines to standard output under this option
    error_hooks().stdout_for_stderr = [](Interpreter& in) { return opt_frame_is_set(in, OPT_STDOUT_FOR_STDERR); };
}

void write_trace_line(Interpreter& interp, std::string_view line) {
    std::FILE* out = opt_frame_is_set(interp, OPT_STDOUT_FOR_STDERR) ? stdout : (interp.diagnostic ? interp.diagnostic : stderr);
    std::string_view text = line;
    if (opt_frame_is_set(interp, OPT_TRACE_HTML)) {
        TraceState& t = ts(interp);
        // The HTML form has a buffer of its own because `line` is usually a view of t.line, which
        // has to stay intact while it is being escaped.
        t.html = "<FONT COLOR=#669933><PRE>";
        escape_html(line, t.html);
        t.html += "</PRE></FONT>";
        text = t.html;
    }
    // the standard streams' records write it, in order with SAY and LINEOUT
    if (out == stdout || out == stderr) {
        stream_write_standard(interp, out == stdout ? kStdOut : kStdErr, text);
        return;
    }
    // Any other diagnostic file is written directly and flushed after each line.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void trace_clause(Interpreter& interp, const ParseNode* clause, int adjustment) {
    TraceState& t = ts(interp);
    if (t.pausing || t.silent || !clause || clause->line < 0) return;
    char letter = interp.trace_letter;
    bool wanted = letter == 'A' || letter == 'I' || letter == 'R' || (letter == 'C' && is_command_clause(*clause)) ||
                  (letter == 'L' && clause->kind == NK_LABEL);
    if (!wanted) return;
    std::string& l = t.line;
    l.clear();
    // A second clause on the same line gets seven blanks, the width of the six-place number and
    // its blank, so the text still lines up.
    if (clause->line == t.last_line) l.assign(7, ' ');
    else {
        append_number(l, clause->line, 6);
        l.push_back(' ');
    }
    l += "*-* ";
    l.append(static_cast<std::size_t>(std::max(0, indent_depth(interp) + adjustment)), ' ');
    // Reached only for a clause that is really written, so a clause filtered out above does not
    // hide the number of the next one.
    t.last_line = clause->line;
    clause_text(interp, *clause, l);
    write_trace_line(interp, l);
}

void trace_do(Interpreter& interp, const ParseNode& do_clause, bool again) {
    if (!again) {
        trace_clause(interp, &do_clause, 0);
        return;
    }
    // On a repeat the clause in child[3], if there is one, comes before the DO. The running loop
    // now counts in the depth, and -1 takes that level out again so both line up with the first
    // trace of the DO.
    if (do_clause.child[3]) trace_clause(interp, do_clause.child[3], -1);
    trace_clause(interp, &do_clause, -1);
}

void trace_chained_labels(Interpreter& interp, const ParseNode* condition) {
    for (const ParseNode* l = condition ? condition->next : nullptr; l; l = l->next)
        if (l->kind == NK_LABEL) trace_clause(interp, l, 0);
}

// Does not look at the trace letter: the caller must already know that values are wanted. Only a
// pause or a silent skip stops the line.
void trace_value(Interpreter& interp, std::string_view value, char tag, int adjustment) {
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    write_value_line(interp, tag, value, {}, false, adjustment);
}

void trace_logical(Interpreter& interp, bool value, char tag) { trace_value(interp, value ? "1" : "0", tag); }

void trace_compound_name(Interpreter& interp, std::string_view stem, std::string_view tail, char tag) {
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    write_value_line(interp, tag, stem, tail, true);
}

void trace_target(Interpreter& interp, const ParseNode& node) {
    if (node.kind != NK_COMPOUND || !trace_intermediates_on(interp)) return;
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    std::string tail;
    std::string_view stem = node.name_view();
    // The dot goes because write_value_line puts its own between stem and tail.
    if (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
    // If no variable took part, the derived name is the one in the source and a line would tell
    // nothing new.
    if (derived_tail(interp, node, tail)) trace_compound_name(interp, stem, tail, 'C');
}

void trace_target_name(Interpreter& interp, std::string_view name) {
    if (!trace_intermediates_on(interp)) return;
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    const std::size_t dot = name.find('.');
    // No dot, a leading dot or a bare stem such as A. leaves no tail to derive.
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == name.size()) return;
    // the tail's components: a symbol that starts with a digit or is empty is constant
    std::string tail;
    bool used_variable = false;
    std::string_view rest = name.substr(dot + 1);
    for (;;) {
        const std::size_t end = rest.find('.');
        // For the last component `end` is npos, and substr then yields all that is left.
        std::string_view part = rest.substr(0, end);
        if (!part.empty() && !(part[0] >= '0' && part[0] <= '9')) {
            used_variable = true;
            Value v = var_exists_by_name(interp, part);
            IntText it(0);
            if (v.has_value()) tail += val_text(v, it);
            else tail += part;
        } else {
            tail += part;
        }
        if (end == std::string_view::npos) break;
        tail.push_back('.');
        rest.remove_prefix(end + 1);
    }
    if (used_variable) trace_compound_name(interp, name.substr(0, dot), tail, 'C');
}

void trace_node_value(Interpreter& interp, const ParseNode& node, const Value& value) {
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    IntText it(0);
    // The text may lie in `it` or in the value, so both must outlive the write at the end.
    std::string_view text = val_text(value, it);
    char tag = node_tag(node);
    if (node.kind == NK_COMPOUND) {
        std::string tail;
        std::string_view stem = node.name_view();
        if (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
        if (derived_tail(interp, node, tail)) trace_compound_name(interp, stem, tail, 'C');
        // A variable without a value stands for its own name, so its line carries the tag of a
        // literal.
        if (!var_peek(interp, node).has_value()) tag = 'L';
    } else if (node.kind == NK_SYMBOL || node.kind == NK_STEM) {
        if (!var_peek(interp, node).has_value()) tag = 'L';
    }
    trace_value(interp, text, tag);
}

void trace_node_logical(Interpreter& interp, const ParseNode& node, bool value) {
    trace_logical(interp, value, node_tag(node));
}

bool trace_wants(Interpreter& interp, const ParseNode* node) {
    TraceState& t = ts(interp);
    // The mark works once: the first question about the node answers no and clears it, so the same
    // node met again, for instance in a recursive routine, is traced as usual.
    if (node && node == t.bypass) {
        t.bypass = nullptr;
        return false;
    }
    return node != nullptr;
}

Value trace_evaluate(Interpreter& interp, const ParseNode* node) {
    // The folded node gets no line itself; its original expression is evaluated instead, so the
    // operations in it can be traced.
    if (node->kind == NK_FOLDED && node->child[0]) return expr_evaluate(interp, node->child[0]);
    // Set right before the evaluation so that trace_wants declines this node once; the line for
    // its value is written below instead.
    ts(interp).bypass = node;
    Value v = expr_evaluate(interp, node);
    trace_node_value(interp, *node, v);
    return v;
}

void trace_rc(Interpreter& interp, const ParseNode* clause, int rc) {
    char letter = interp.trace_letter;
    if (letter == 'O') return;
    if (letter == 'N' || letter == 'F') {  // (E writes the RC line alone)
        // trace_clause filters by interp.trace_letter and would drop the clause under N or F, so C
        // stands in for the one call. Under A, I, R and C a command was already traced before it
        // ran.
        interp.trace_letter = 'C';
        trace_clause(interp, clause, 0);
        interp.trace_letter = letter;
    }
    TraceState& t = ts(interp);
    if (t.pausing || t.silent) return;
    t.line = "       +++ RC=";
    t.line += std::to_string(rc);
    t.line += " +++";
    write_trace_line(interp, t.line);
}

// Returns true only when "=" was typed; every other way out returns false and the program simply
// goes on.
bool interactive_pause(Interpreter& interp) {
    TraceState& t = ts(interp);
    if (t.in_debug_line) return false;  // the clauses of a typed line do not pause
    if (t.skip != 0) {
        // The count is one more than the pauses to skip. TRACE 2 sets it to 3: the calls that find
        // 3 and 2 return, and the one that finds 1 goes on to prompt.
        int before = t.skip--;
        if (before != 1) return false;
        t.silent = false;
        // A silent skip leaves this flag set when its pause ends, so it has to be cleared here or
        // the next test would refuse the pause.
        t.pausing = false;
    }
    if (t.pausing) return false;
    // After interactive tracing is switched on, the first pause is passed over and the second
    // writes the banner before it prompts.
    if (t.banner == 1) {
        t.banner = 2;
        return false;
    }
    if (t.banner == 2) {
        t.banner = 0;
        std::string banner = "       +++ " + error_message_string(interp, 0, 3, false, false);
        write_trace_line(interp, banner);
    }
    // Clears the flag on every way out, exceptions included, unless `keep` asks for it to stay.
    struct Pausing {
        TraceState& t;
        bool keep = false;
        ~Pausing() { if (!keep) t.pausing = false; }
    } pausing{t};
    t.pausing = true;
    std::string line;
    for (;;) {
        std::string_view typed;
        bool got = stream_read_console_line(interp, &typed);
        // `typed` is only a view, so the line is copied before it is run.
        line.assign(typed);
        if (!got && g_noted_signal) return false;  // the clause loop delivers HALT
        if (line.empty()) return false;
        if (line == "=") return true;
        int skip_before = t.skip;
        // A destructor resets the flag because the typed line may raise a condition or error that
        // leaves by an exception.
        struct DebugLine {
            TraceState& t;
            explicit DebugLine(TraceState& s) : t(s) { t.in_debug_line = true; }
            ~DebugLine() { t.in_debug_line = false; }
        };
        {
            DebugLine running(t);
            Value ignored = interpret_string(interp, line);
        }
        CallFrame* f = interp.frame;
        // The typed line switched interactive tracing off, so any skip count or silence goes with
        // it.
        if (f && !f->interactive_trace) {
            t.silent = false;
            t.skip = 0;
            return false;
        }
        // The typed line was a TRACE with a count. For a negative count `pausing` stays set along
        // with `silent` until the count has run down; for a positive one it is cleared and trace
        // lines continue.
        if (t.skip != 0 && skip_before == 0) {
            pausing.keep = t.silent;
            return false;
        }
        // At end of input the text read so far has been run once; another round would find nothing
        // to read.
        if (!got) return false;  // end of input: go on without pausing again for it
    }
}

void print_traceback(Interpreter& interp, std::FILE* out) {
    ProgramInfo* program = interp.program;
    if (!program) return;
    int n = indent_depth(interp);
    std::string l;
    auto line = [&](const ParseNode* clause, int indent, bool pruned) {
        l.clear();
        append_number(l, clause->line > 0 ? clause->line : 0, 6);
        l += " +++ ";
        if (pruned) {
            l += "[...] ";
            // A pruned line gets a fixed indentation, so deep recursion does not push the text
            // ever further right.
            indent = 30;
        }
        l.append(static_cast<std::size_t>(std::max(0, indent)), ' ');
        clause_text(interp, *clause, l);
        std::fwrite(l.data(), 1, l.size(), out);
        std::fputc('\n', out);
    };
    if (interp.current_node) line(interp.current_node, 3 * n, false);
    bool prune = opt_frame_is_set(interp, OPT_PRUNE_TRACE);
    // The calls of this program, then those of the programs that called it
    // as an external routine: the clause texts come from each one's source.
    struct Restore {
        Interpreter& interp;
        // clause_text takes the source from interp.program, which the loop below changes; the
        // destructor puts the original back.
        ProgramInfo* program;
        ~Restore() { interp.program = program; }
    } restore{interp, program};
    ProgramInfo* p = program;
    for (const CallFrame* f = interp.frame; f;) {
        const CallFrame* up = f->caller;
        ProgramInfo* up_program = p;
        if (!up) {
            // A frame without a caller leads on to the parent program only if it is the first
            // frame of its own program; otherwise the walk ends.
            if (!p->parent || f != p->first_frame) break;
            up = p->parent_frame;
            up_program = p->parent;
        }
        if (f->call_site) {
            // The call clause belongs to the caller, which for the first frame of an external
            // routine is another program with another source.
            interp.program = up_program;
            // Three blanks per level, up to level 12. With n at 14 the call is at level 13 and
            // would need 39 blanks, so under the option it is pruned.
            line(f->call_site, 3 * (n - 1), prune && n - 1 > 12);
            --n;
        }
        f = up;
        p = up_program;
    }
    std::fflush(out);
}

void set_trace(Interpreter& interp, std::string_view setting) {
    TraceState& t = ts(interp);
    if (num_is_number(interp, setting)) {
        int status = 0;
        std::int32_t n = num_string_to_int(interp, setting, status);
        if (status) raise_error(interp, 26, 7, {setting});
        // Zero switches tracing off altogether, the interactive mode included; other numbers only
        // set a skip count and leave the letter alone.
        if (n == 0) {
            CallFrame* f = interp.frame;
            if (f) {
                f->trace_setting = 'O';
                f->interactive_trace = false;
            }
            if (interp.program) interp.program->interactive = false;
            interp.trace_letter = 'O';
        } else if (n > 0) {
            t.skip = n + 1;
            t.silent = false;
        } else {
            // Widened first because the smallest 32-bit number has no positive counterpart in 32
            // bits; the count is then held to INT_MAX.
            long long m = -static_cast<long long>(n) + 1;
            t.skip = m > INT_MAX ? INT_MAX : static_cast<int>(m);
            t.silent = true;
        }
        return;
    }
    for (char c : setting) {
        apply_trace_letter(interp, c);
        // Question marks may be repeated, each toggling the interactive mode, and the first other
        // character ends the setting: "?Results" applies ? and R.
        if (c != '?') break;
    }
}

// Resets the letter and the interactive mode only; a skip count still running is left as it is.
void trace_reset(Interpreter& interp) {
    if (CallFrame* f = interp.frame) {
        f->trace_setting = 'N';
        f->interactive_trace = false;
    }
    if (interp.program) interp.program->interactive = false;
    interp.trace_letter = 'N';
}

void apply_trace_letter(Interpreter& interp, char c) {
    TraceState& t = ts(interp);
    CallFrame* f = interp.frame;
    char u = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
    if (u == '?') {
        // The question mark is a toggle: it reverses the frame's mode, or the program's when there
        // is no frame.
        bool on = f ? !f->interactive_trace : !(interp.program && interp.program->interactive);
        if (f) f->interactive_trace = on;
        if (interp.program) interp.program->interactive = on;
        if (on) {
            t.pausing = false;
            t.banner = 1;
        }
    } else if (std::strchr("ACEFILNOR", u) && u) {
        if (f) f->trace_setting = u;
        if (u == 'O') {
            if (f) f->interactive_trace = false;
            if (interp.program) interp.program->interactive = false;
        }
    } else {
        raise_error(interp, 24, 1, {"ACEFILNOR", c});
    }
    // The frame's letter is the one that counts; a lone question mark therefore keeps the letter
    // in force.
    if (f) interp.trace_letter = f->trace_setting;
}

void queue_trace_letter(Interpreter& interp, char c) {
    TraceState& t = ts(interp);
    if (t.queued.size() >= kMaxQueuedLetters)
        raise_internal_error(interp, "tracing", __LINE__, "too many tracechars queued");
    // The letter is not checked here; a wrong one raises 24.1 when the queue is applied.
    t.queued.push_back(c);
}

void apply_queued_letters(Interpreter& interp) {
    TraceState& t = ts(interp);
    std::string letters;
    // The queue is emptied first, so a letter that raises an error does not leave the rest to be
    // applied again.
    letters.swap(t.queued);
    for (char c : letters) apply_trace_letter(interp, c);
    CallFrame* f = interp.frame;
    if (f && interp.program) {
        // The program record takes over the frame's final setting once all letters have been
        // applied.
        interp.program->trace_letter = f->trace_setting;
        interp.program->interactive = f->interactive_trace;
    }
}

void trace_interactive_start(Interpreter& interp) {
    TraceState& t = ts(interp);
    CallFrame* f = interp.frame;
    if (f) {
        f->trace_setting = 'A';
        f->interactive_trace = true;
    }
    if (interp.program) {
        interp.program->trace_letter = 'A';
        interp.program->interactive = true;
    }
    interp.trace_letter = 'A';
    // Starting at 2 makes the pause below write the banner and prompt at once instead of passing
    // over the first pause.
    t.banner = 2;
    interactive_pause(interp);
}

TraceSetting trace_current_setting(Interpreter& interp) {
    const CallFrame* f = interp.frame;
    // Without a frame the interpreter's letter is reported, and the mode as not interactive.
    return {f ? f->trace_setting : interp.trace_letter, f && f->interactive_trace};
}
