// The parser: scans and parses a whole REXX program into its parse tree
// (front/tree.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/interp_state.h"
#include "front/tree.h"

// Deepest nesting of parentheses, prefix operators, argument lists and
// blocks the parser accepts. Deeper input ends the parse with status 2,
// which the caller reports as error 64.1; the native stack is never at risk.
constexpr int kParseMaxDepth = 3000;

// Scans and parses a whole program from an open stream (read to its end, not
// closed). Returns the result, owned by the caller; a result whose status is
// not 0 has no tree, and the caller raises error 64.1 with its token_line.
// Errors the scanner or parser detect are raised with raise_error at the
// line being scanned; the partial tree is discarded.
// `option_word` is the option set in force (CALLS_AS_FUNCS, bit 19, lets CALL
// take a parenthesised argument list unless STRICT_ANSI, bit 12, is set).
Handle<ParseResult> parse_stream(Interpreter& interp, std::FILE* stream, std::uint32_t option_word = 0);

// As parse_stream for a program held in memory (INTERPRET, external routine
// text, tokenising). The text is copied: the result owns its source lines.
// `error_line_base` is added to the line of errors raised during the parse
// (INTERPRET passes its clause's line - 1); node lines are not changed.
Handle<ParseResult> parse_string(Interpreter& interp, std::string_view text, int error_line_base = 0,
                                 std::uint32_t option_word = 0);

// While a parse runs: the line errors are reported at (error_line_base plus
// the line the scanner read last). 0 when no parse is running.
int parse_current_line(Interpreter& interp);
