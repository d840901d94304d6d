// External routines: a CALL or function call that names neither a label
// nor a built-in function runs another REXX program file as a routine, in
// the same interpreter, with a program record and procedure levels of its
// own.
//
// The file is found by the program search (find_program). A routine named
// by a symbol is looked for with its upper-case name first, then with its
// lower-case name; a routine named by a string is looked for as written.
// What a search found is remembered per name and checked at every call
// against the file's identity and modification time (one stat): a routine
// called many times is searched for, read and parsed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/interp_state.h"
#include "core/strings.h"

class ArgumentList;
struct ParseNode;
struct ParseResult;
struct ExternalSite;

// The status of a run: 0 success, kExternalNotFound when no file was found,
// otherwise the negated number of the error that ended the called program.
// (Not found is no error number: a routine that ends on error 3, such as a
// routine file that cannot be read, is a failure, not a missing routine.)
constexpr int kExternalNotFound = -1000;

// The remembered search for one routine name (symbol or string form). A
// call node resolved to an external routine keeps a pointer to it in its
// extra word; sites live as long as the interpreter.
ExternalSite* external_site(Interpreter& interp, std::string_view name, bool symbol_name);

// Runs the external routine of `site` with `args` (which stay the caller's)
// as `invocation` (FUNCTION or SUBROUTINE), called from clause `call` (for
// the traceback). Returns the routine's result (RETURN or EXIT value), or
// an empty handle. Sets *status as described above. Raises 43.1 when the
// routine is not found and STRICT_ANSI is set, and 40.1 when it failed and
// HALT_ON_EXT_CALL_FAIL or STRICT_ANSI is set in the calling level.
StrPtr call_external(Interpreter& interp, ExternalSite& site, const ArgumentList* args, int* status,
                     Invocation invocation, const ParseNode* call);

// The same run for a program that is already at hand: a ready tree (used
// as it is, owned by the caller), or else a tokenised block, checked and
// loaded (a block that fails the check is an empty program). `file` is the
// name PARSE SOURCE and messages show.
StrPtr run_program_block(Interpreter& interp, std::string_view file, const ArgumentList* args, int* status,
                         const char* block, std::size_t size, ParseResult* ready, Invocation invocation,
                         const ParseNode* call);

// The whole external call of a call node resolved to an external routine
// (NK_CALL_RESOLVED_3): safe-mode check, arguments, the run, RC and the
// ERROR/FAILURE condition for a failed routine, 43.1 for a routine that is
// not found, 44.1 for a function without a value. Returns the value.
StrPtr external_call_node(Interpreter& interp, const ParseNode& node, bool as_function,
                          const ArgumentList* args);

// Tells the remembered searches that the current directory or an
// environment variable may have changed (every place in the interpreter
// that changes them calls it): the next call of each routine compares the
// search's inputs again. Between such changes a call costs one stat.
void external_search_inputs_changed();

// Deepest nesting of external routine runs; a deeper call raises error 11.
int external_max_depth();
