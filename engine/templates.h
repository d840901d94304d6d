// PARSE templates: splitting a source string by literal, variable and
// positional patterns and assigning the pieces to the template's targets.
#pragma once

#include <cstdint>
#include <string_view>

struct Interpreter;
struct ParseNode;
class ArgumentList;
class Value;

// Applies one template (a chain of NK_TEMPLATE elements) to `source` and
// assigns the pieces. With `caseless`, string patterns match ignoring case.
// Raises 26.4 for a positional value that is not a whole number.
// `holder`, when given, is a value whose text `source` is: a target that
// holds that same string and takes the last piece may then be cut down in
// place instead of copied. `fold` (kCasedUpper, kCasedLower), when nonzero,
// tells that `source` is the holder's text converted to that case.
void parse_template(Interpreter& interp, std::string_view source, const ParseNode* tmpl, bool caseless,
                    const Value* holder = nullptr, std::uint8_t fold = 0);

// PARSE ARG and ARG: the n-th comma-separated template gets the n-th
// argument (the empty string when omitted or missing). `flags` are the
// UPPER (1), LOWER (2) and CASELESS (4) bits of the instruction.
void parse_arguments(Interpreter& interp, const ArgumentList* args, const ParseNode* first, unsigned flags);

// The same for an internal routine's arguments given as values (an unset
// Value: omitted). A template of one variable and nothing else gets the
// argument's value itself.
void template_argument_values(Interpreter& interp, const Value* values, int count, const ParseNode* first,
                           unsigned flags);

// Position of `pattern` in `source` at or after `from`, or -1.
std::int64_t find_pattern(std::string_view source, std::int64_t from, std::string_view pattern, bool caseless);
