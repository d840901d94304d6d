// The tokenised program format (see front/tokenised.h).
#include "front/tokenised.h"

#include <cstring>

#include "core/error.h"
#include "front/parser.h"

namespace {
constexpr char kMagic[32] = "Tolmar's Internal Format\r\n";
}  // namespace

bool tokenised_has_magic(const char* bytes, std::size_t size) {
    return bytes && size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

std::string tokenised_build(Interpreter& interp, const ParseResult& tree) {
    (void)interp;
    (void)tree;
    return {};
}

Handle<ParseResult> tokenised_parse_text(Interpreter& interp, std::string_view text, std::string* block,
                                  std::uint32_t option_word) {
    Handle<ParseResult> tree = parse_string(interp, text, 0, option_word);
    if (!tree || tree->status != 0) raise_error(interp, 64, 1, {tree ? tree->token_line : parse_current_line(interp)});
    if (block) *block = tokenised_build(interp, *tree);
    return tree;
}

bool tokenised_check(const char* block, std::size_t size) {
    (void)block;
    (void)size;
    return false;
}

Handle<ParseResult> tokenised_load(Interpreter& interp, const char* block, std::size_t size, const char* source,
                                   std::size_t source_length) {
    (void)interp;
    (void)block;
    (void)size;
    (void)source;
    (void)source_length;
    return {};
}
