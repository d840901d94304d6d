// The tokenised program format: a parse tree stored as one self-contained
// byte block (written by -c, run by -e), and its reader.
//
// Layout (every number a 32-bit word in the machine's byte order):
//   header (252 bytes): magic text, version text, markers 1 2 3 4, reserved
//     zeros, total size, format level 10, line count L, line table offset
//     (252), node count N, root node (-1: none), node array offset;
//   line table: L entries {length, offset};
//   node array: N records of 13 words (kind, column, line, tail 0, name,
//     runtime cache 0, child 0-3, extra, next, number); node references are
//     indices (-1: none), string references offsets of string records (0:
//     none);
//   string records: a length n, the n bytes, then 1 to 4 zero bytes up to
//     a multiple of 4;
//   trailer: a copy of the 32 bytes of the magic field.
//
// The reader trusts nothing in a block: check_tokenised validates all of
// it (sizes, every reference, every string, the kinds and the shape of the
// tree) before load_tokenised builds anything from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/interp_state.h"

struct ParseResult;

constexpr std::size_t kTokenisedHeaderSize = 252;
constexpr std::size_t kTokenisedTrailerSize = 32;
constexpr std::size_t kTokenisedNodeSize = 52;
constexpr std::uint32_t kTokenisedFormatLevel = 10;

// The block of a parsed tree (one that has not run: the engine's rewrites
// have no place in the format). Empty when the memory cannot be had.
std::string build_tokenised(Interpreter& interp, const ParseResult& tree);

// Parses a whole program text and, when `block` is given and the parse
// succeeded, builds its block there. A parse whose status is not 0 raises
// error 64.1; errors of the scanner and parser take their own course.
Handle<ParseResult> tokenise_text(Interpreter& interp, std::string_view text, std::string* block,
                                  std::uint32_t option_word = 0);

// Whether the bytes begin with the block's magic field (a tokenised file,
// not program text).
bool tokenised_has_magic(const char* bytes, std::size_t size);

// Whether `block` (may be null) of `size` bytes is a valid tokenised
// program: the header and trailer, and everything the body refers to.
bool check_tokenised(const char* block, std::size_t size);

// Rebuilds the tree of a block that check_tokenised accepted (a block that
// fails the check gives an empty handle). Everything is copied out of the
// block. The source text, when given and when its length fits the line
// table, becomes the tree's source lines (copied); otherwise the tree has
// no source lines.
Handle<ParseResult> load_tokenised(Interpreter& interp, const char* block, std::size_t size,
                                   const char* source = nullptr, std::size_t source_length = 0);
