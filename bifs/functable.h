// The built-in function table: the table rows with their option gates, the
// lookup by name, the call of a handler, and the argument checks and
// converters that every function uses (over the argument list of
// engine/arguments.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "engine/arguments.h"

struct Interpreter;

// ---- The table ----

// A handler computes a function's value from its arguments. It returns a new
// string owned by the caller, or an empty handle when the function returns no
// value (a CALL may do without one; an expression raises the error). Errors
// are raised, never returned.
using BifHandler = StrPtr (*)(Interpreter& interp, const ArgumentList& args);

// The fast form of a handler, for the functions a program calls in its inner
// loops: it computes the value straight from the values of the arguments
// (argv[0 .. argc-1]; an unset Value is an omitted argument) and stores it in
// `out`, returning true. Whenever the call is not one of the ordinary cases
// it handles (an argument it would reject, a pad to check, a result too
// long) it returns false having changed nothing: the engine then runs the
// handler on the same arguments, which raises the errors. A fast form never
// raises an error. The handler and the fast form of a function check their
// arguments against one shape (bifs/shapes.h).
class Value;
using BifValueHandler = bool (*)(Interpreter& interp, const Value* argv, int argc, Value& out);
// Most arguments a fast form takes.
constexpr int kBifFastArgs = 4;

// The piece form of a function whose value is a part of its first argument
// (WORD, LEFT, ...): the bytes of the value the fast form would give, as a
// view into the text of argv[0] (a string, not a number held directly), so
// that a caller that only reads the text need not make the value. False,
// having changed nothing, wherever the fast form would decline or would
// make new bytes (a pad).
using BifPieceHandler = bool (*)(Interpreter& interp, const Value* argv, int argc, std::string_view* piece);
// The text form of a function of one argument that reads only its bytes
// (LENGTH): the value from those bytes; false as for a fast form.
using BifTextHandler = bool (*)(Interpreter& interp, std::string_view text, Value& out);

// Enabling option of a row that is always available.
constexpr int kBifAlways = -1;

// The families of functions, each in a module of its own (bifs/<family>.h;
// the registry functions are config/registry's).
enum class BifFamily : std::uint8_t {
    strings, numbers, language, environment, registry,
    conversions, datetime, arexx, osfuncs, streamfuncs, queuefuncs,
};

// One row of the function table.
struct BifEntry {
    const char* name;    // upper-case name; rows are sorted by it, byte order
    BifFamily family;    // the module the handler is in
    BifHandler handler;  // the function
    int option;          // kBifAlways, or the option (config/options.h) that enables it
    BifValueHandler fast = nullptr;  // the fast form, or null
    BifPieceHandler piece = nullptr; // the piece form, or null
    BifTextHandler text = nullptr;   // the text form, or null
};

// The table: bif_table_size() rows in ascending byte order of their names.
const BifEntry* bif_table();
int bif_table_size();

// Exact search of the table by name (no option test, no case folding):
// the row, or null.
const BifEntry* bif_find(std::string_view name);

// Resolves a function name for a call made under the option word `options`
// of the current procedure level. Returns the row to run, or null when the
// name is no built-in function there (not in the table, or its enabling
// option is off): the caller goes on to external routines.
// A row gated by an option raises error 90.1 under STRICT_ANSI.
// *remember tells whether the caller may keep the row in its call node and
// skip the resolution next time: always for ungated rows, for gated rows
// only while CACHEEXT is set.
//
// The engine keeps the returned pointer as an opaque handle in its node
// cache; rows live as long as the program.
const BifEntry* bif_resolve(Interpreter& interp, std::string_view name, std::uint32_t options,
                            bool* remember);

// Runs the row's handler on `args` (sets args.name and args.options, and
// records the call as the built-in in progress while it runs). Returns the
// handler's value (empty handle: no value).
StrPtr bif_call(Interpreter& interp, const BifEntry& entry, ArgumentList& args,
                std::uint32_t options);

// Name of the built-in function in progress, for messages of lower layers:
// "(internal)" outside a built-in call.
const char* bif_name_in_progress(Interpreter& interp);


// The translation table of TRANSLATE's last call with tables (bifs/strings),
// made again only when its tables change.
struct BifTranslateTable {
    std::string out, in;
    bool has_out = false, has_in = false, made = false;
    unsigned char pad = 0;
    char map[256];
};

// The built-in functions' state, under the Interpreter (interp.bifs).
struct BifState {
    const char* name_in_progress = nullptr;  // name of the running built-in, or null
    std::uint32_t random_state = 0;          // the generator RANDOM draws from
    BifTranslateTable translate;
};

// Creates the built-in functions' state at start-up (nothing when it exists
// already) and seeds the random-number generator.
void bif_init(Interpreter& interp);
// The state (created when it does not exist yet).
BifState& bif_functions_state(Interpreter& interp);

// The process's pseudo-random generator (RANDOM): a 32-bit linear
// congruential generator; a draw gives 0 to 32767.
int bif_random_draw(Interpreter& interp);
void bif_random_seed(Interpreter& interp, std::uint32_t seed);

// ---- Argument checks and converters ----
// Each names the function (args.name) and the argument number in its error.

// Raises 40.`subnumber` naming the function, argument i and its value.
[[noreturn]] void bif_raise_arg(Interpreter& interp, int subnumber, const ArgumentList& args, int i);

// Raises 40.3 when one of the first `min` arguments is missing or omitted,
// 40.4 when more than `max` positions were written (max < 0: no maximum).
void bif_check_count(Interpreter& interp, const ArgumentList& args, int min, int max);

// Whole-number conversions of argument i (which must have a value).
// bif_whole: a signed 32-bit whole number; otherwise 40.`subnumber`
// (subnumber 0: error 26.0 "Invalid whole number").
std::int32_t bif_whole(Interpreter& interp, const ArgumentList& args, int i, int subnumber);
// 0 or more: not whole 40.`not_whole` (12 unless given), negative 40.13.
std::int32_t bif_nonnegative(Interpreter& interp, const ArgumentList& args, int i, int not_whole = 12);
// 1 or more: not whole 40.`not_whole` (12 unless given), below 1 40.14.
std::int32_t bif_positive(Interpreter& interp, const ArgumentList& args, int i, int not_whole = 12);
// As above, giving `dflt` when argument i is omitted.
std::int32_t bif_nonnegative_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt);
std::int32_t bif_positive_or(Interpreter& interp, const ArgumentList& args, int i, std::int32_t dflt);
// An error number for ERRORTEXT: not whole 40.11, negative 40.17.
std::int32_t bif_error_number(Interpreter& interp, std::string_view value, const char* name, int argnum);

// The same tests on a value; they do not raise but tell what is wrong.
enum BifWholeStatus : std::uint8_t { kWholeOk, kWholeNotWhole };
BifWholeStatus bif_parse_whole(Interpreter& interp, std::string_view value, std::int32_t* out);

// An option letter: the first byte of argument i, upper-cased. Empty: 40.21;
// a letter of `extension` under STRICT_ANSI: 90.3; a letter of neither: 40.28.
char bif_option(Interpreter& interp, const ArgumentList& args, int i, const char* standard,
                const char* extension = "");
// As bif_option, giving `dflt` when argument i is omitted.
char bif_option_or(Interpreter& interp, const ArgumentList& args, int i, const char* standard,
                   const char* extension, char dflt);

// A single character (a pad): exactly one byte, else 40.23 (an omitted
// argument reported as the empty string).
unsigned char bif_char(Interpreter& interp, const ArgumentList& args, int i);
// As bif_char, giving `dflt` when argument i is omitted.
unsigned char bif_char_or(Interpreter& interp, const ArgumentList& args, int i, unsigned char dflt);

// ---- Results ----

// The decimal text of a signed integer as a new string.
StrPtr bif_int_string(Interpreter& interp, std::int64_t n);
// "1" or "0".
StrPtr bif_bool_string(Interpreter& interp, bool b);
// A new string of `len` bytes (contents unset; len is set), raising error
// 5.0 when len exceeds the longest string the interpreter makes.
StrPtr bif_new_result(Interpreter& interp, std::int64_t len);
