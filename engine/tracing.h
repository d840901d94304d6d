// Tracing: the TRACE settings, trace lines for clauses and intermediate
// values, command return codes, the traceback written before an error
// message, and the interactive-trace pause.
#pragma once

#include <cstdio>
#include <string_view>

#include "core/interp_state.h"
#include "core/strings.h"

struct ParseNode;
class Value;

// Whether clauses are traced at all under the current letter (not O, N, F).
inline bool trace_clauses_on(const Interpreter& interp) {
    char c = interp.trace_letter;
    return c != 'N' && c != 'O' && c != 'F';
}
// Whether intermediate values are traced (TRACE I).
inline bool trace_intermediates_on(const Interpreter& interp) { return interp.trace_letter == 'I'; }
// Whether results of PARSE and by-name reads are traced (TRACE I or R).
inline bool trace_results_on(const Interpreter& interp) {
    return interp.trace_letter == 'I' || interp.trace_letter == 'R';
}

// Creates the trace state (and installs the hooks of the conditions code).
void trace_init(Interpreter& interp);

// The single output path of trace lines: standard error (standard output
// with STDOUT_FOR_STDERR), wrapped in HTML with TRACE_HTML, ended by LF.
void write_trace_line(Interpreter& interp, std::string_view line);

// Traces a clause under the current letter; `adjustment` is added to the
// indentation (-1 for the repeated DO and END of a loop iteration).
void trace_clause(Interpreter& interp, const ParseNode* clause, int adjustment);
// A DO clause: on first arrival the DO; on each later arrival from its body
// its END and the DO in the repeated form.
void trace_do(Interpreter& interp, const ParseNode& do_clause, bool again);

// The labels written between an IF or WHEN condition and its THEN (chained
// after the condition node).
void trace_chained_labels(Interpreter& interp, const ParseNode* condition);

// Intermediate values: seven blanks, ">tag>", the indentation and the value
// in double quotes. `adjustment` is added to the indentation (-1 for the
// control variable of a loop being stepped).
void trace_value(Interpreter& interp, std::string_view value, char tag, int adjustment = 0);
void trace_logical(Interpreter& interp, bool value, char tag);
void trace_compound_name(Interpreter& interp, std::string_view stem, std::string_view tail, char tag);
// Under TRACE I, the derived name of a compound target whose tail uses a
// variable, with tag "C", as it is about to be set (assignment, PARSE) or
// dropped or upper-cased. `trace_target` takes the target's node and
// `trace_target_name` a name as DROP and UPPER hold it ("A.I").
void trace_target(Interpreter& interp, const ParseNode& node);
void trace_target_name(Interpreter& interp, std::string_view name);
// The value an expression node produced under TRACE I, with the tag of its
// kind (L literal, V variable, O operator, P prefix, U logical, F function).
void trace_node_value(Interpreter& interp, const ParseNode& node, const Value& value);
// The evaluator's entry under TRACE I: trace_wants is false for the node
// that trace_evaluate is evaluating itself; trace_evaluate evaluates the
// node (its parts traced in turn) and traces its value.
bool trace_wants(Interpreter& interp, const ParseNode* node);
Value trace_evaluate(Interpreter& interp, const ParseNode* node);
// The same for a logical result that did not become a Value.
void trace_node_logical(Interpreter& interp, const ParseNode& node, bool value);

// A command's non-zero return code: "+++ RC=n +++" (under N and F after
// the command clause).
void trace_rc(Interpreter& interp, const ParseNode* clause, int rc);

// The pause after a clause while interactive tracing is on. Returns true when
// the user asked for the clause to be executed again ("=").
bool interactive_pause(Interpreter& interp);

// Writes the traceback: the current clause, then the clauses of the pending
// calls, innermost first.
void print_traceback(Interpreter& interp, std::FILE* out);

// The TRACE instruction's operand: a number (skip count) or letters.
void set_trace(Interpreter& interp, std::string_view setting);
// TRACE with no operand: the setting becomes N and interactive tracing ends.
void trace_reset(Interpreter& interp);
// One TRACE character: "?" toggles interactive tracing, a letter of
// "ACEFILNOR" becomes the level's setting; anything else is error 24.1.
void apply_trace_letter(Interpreter& interp, char c);
// Letters given on the command line, applied before the program starts.
void queue_trace_letter(Interpreter& interp, char c);
void apply_queued_letters(Interpreter& interp);
// -i: TRACE A with interactive tracing, and a pause at once.
void trace_interactive_start(Interpreter& interp);

// The current level's trace setting: its letter and whether interactive
// tracing is on.
struct TraceSetting {
    char letter;
    bool interactive;
};
TraceSetting trace_current_setting(Interpreter& interp);
