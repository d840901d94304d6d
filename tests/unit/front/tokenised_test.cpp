// The tokenised program block: its layout, the round trip of a tree through
// it, and the checker's refusal of damaged blocks (each of which must also
// load as nothing rather than as a tree).
#include "front/tokenised.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/interp_state.h"
#include "front/parser.h"
#include "front/tree.h"

namespace {

// Reaches most kinds of node: every instruction, templates, DO forms, a
// folded constant, redirection, two labels of one name, a missing
// OTHERWISE, and names of several lengths.
constexpr const char* kProgram =
    "/* sample */\n"
    "parse arg a b . , c\n"
    "x. = 0; x.a.1 = ('p' || 'q'); s = x.a.1 + 2 * -b\n"
    "do i = 1 to 3 by 1 for 2 while i < 5; say i; end i\n"
    "do 2; nop; end; do forever; leave; end\n"
    "select; when a = 1 then say 'one'; otherwise say 'other'; end\n"
    "select; when b \\== 0 then nop; end\n"
    "if a > 2 then call sub 1, , 3; else say f(2) 'lit'(1)\n"
    "signal on syntax name trap; call on error; call off halt\n"
    "numeric digits 12; numeric form engineering; numeric fuzz 1; numeric form\n"
    "address system 'echo' with output stem o. error append stream 'e'; address; address value 'x'\n"
    "drop x. (y); upper a; push 1; queue 2; pull z; interpret 'nop'\n"
    "parse upper value 'a b' with p +1 q =(r) 'x' s -1 t\n"
    "parse caseless var a u; parse source v; parse version w; parse linein\n"
    "trace off; trace value 'n'; options 'x'; signal value 'sub'; exit\n"
    "sub: procedure expose a (b)\n"
    "return arg(1)\n"
    "sub: return ''\n"
    "f: return 1 = 2 & \\0 | 3 >= 4 && ''\n"
    "trap: iterate; x += 1\n";

// A short name for the interpreter that the calls below pass on.
Interpreter& I() { return interp_startup(); }

// Keeps only the bytes: tokenise_text also returns the tree, which is released on return. An empty
// string means that no block was made.
std::string block_of(const std::string& text) {
    std::string b;
    Handle<ParseResult> tree = tokenise_text(I(), text, &b);
    return b;
}

std::uint32_t word(const std::string& b, std::size_t at) {
    // Copied with memcpy because the block is a byte string, which must not be read through an
    // integer pointer. The word has the byte order of the host.
    std::uint32_t w;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}
void set_word(std::string& b, std::size_t at, std::uint32_t w) { std::memcpy(b.data() + at, &w, 4); }

// The counts are read from the block on each call, so damaging one of these header words also
// moves the offsets computed from it afterwards.
std::uint32_t lines_of(const std::string& b) { return word(b, 232); }
std::uint32_t nodes_of(const std::string& b) { return word(b, 240); }
// The block is a 252-byte header, 8 bytes for each source line, then 52 bytes, or 13 words, for
// each node. With 20 lines, the nodes start at 252 + 160 = 412.
std::size_t node_at(const std::string& b, std::uint32_t i) { return 252 + 8 * lines_of(b) + 52 * std::size_t{i}; }
// The index one past the last node gives the end of the array, where the string records begin.
std::size_t strings_at(const std::string& b) { return node_at(b, nodes_of(b)); }
// Offset of word w (0 = kind ... 12 = number) of the first node of `kind`.
std::size_t field(const std::string& b, int kind, int w) {
    // Finds the first node of the kind in array order, which need not be the first in the source.
    // A kind that kProgram lacks is recorded as a failure instead of going unnoticed.
    for (std::uint32_t i = 0; i < nodes_of(b); ++i)
        if (word(b, node_at(b, i)) == static_cast<std::uint32_t>(kind)) return node_at(b, i) + 4 * w;
    ADD_FAILURE() << "no node of kind " << kind;
    return 0;
}
// Word positions within a node. Words 3 and 5, the tail and the runtime cache, have no name here
// because the layout test expects them to be 0.
enum { kKind = 0, kLine = 2, kName = 4, kC0 = 6, kC1 = 7, kExtra = 10, kNext = 11, kNumber = 12 };

// Positions are included, so comparing two dumps also compares lines and columns.
std::string dump(const ParseResult& r) { return tree_dump(r.root, true); }

TEST(Tokenised, LayoutOfTheBlock) {
    const std::string b = block_of(kProgram);
    ASSERT_FALSE(b.empty());
    // Built with an explicit length since the mark ends in six NUL bytes, at which a plain C
    // string would stop: 24 characters, CR, LF and the padding make 32.
    EXPECT_EQ(std::string(b.data(), 32), std::string("Tolmar's Internal Format\r\n\0\0\0\0\0\0", 32));
    // The text fills bytes 32 to 63 completely; the zero at byte 64, checked below, is what ends
    // it.
    EXPECT_EQ(std::string(b.data() + 32), "REXX-Tolmar_3.5 5.00 31 Dec 2009");
    // The markers 1 to 4 at offsets 96 to 108 tell the byte order: on a machine of the other
    // order, 3 would read as 0x03000000, which the damage table uses.
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(word(b, 92 + 4 * m), static_cast<std::uint32_t>(m));
    for (std::size_t at = 64; at < 96; ++at) EXPECT_EQ(b[at], 0);
    for (std::size_t at = 112; at < 224; ++at) EXPECT_EQ(b[at], 0);
    EXPECT_EQ(word(b, 224), b.size());
    EXPECT_EQ(word(b, 228), 10u);
    EXPECT_EQ(lines_of(b), 20u);
    EXPECT_EQ(word(b, 236), 252u);
    EXPECT_EQ(word(b, 248), 252 + 8 * lines_of(b));
    EXPECT_EQ(word(b, 244), 0u);  // the first clause is the first node made
    // line 2 starts after line 1 and its LF
    EXPECT_EQ(word(b, 252), 12u);
    EXPECT_EQ(word(b, 256), 0u);
    EXPECT_EQ(word(b, 260), 19u);
    EXPECT_EQ(word(b, 264), 13u);
    for (std::uint32_t i = 0; i < nodes_of(b); ++i) {
        // A node's last word repeats its own index.
        EXPECT_EQ(word(b, node_at(b, i) + 4 * kNumber), i);
        EXPECT_EQ(word(b, node_at(b, i) + 12), 0u);  // tail
        EXPECT_EQ(word(b, node_at(b, i) + 20), 0u);  // runtime cache
    }
    // The trailer repeats the first 32 bytes, so a block cut short does not end correctly.
    EXPECT_EQ(b.substr(b.size() - 32), b.substr(0, 32));
    // the first string record follows the node array: the name of the
    // first node that has one
    EXPECT_EQ(word(b, field(b, NK_SYMBOL, kName)) >= strings_at(b), true);
}

TEST(Tokenised, StringRecordsArePaddedToAMultipleOfFourPastTheText) {
    // The programs compared here differ only in the literal, so a difference in block size comes
    // from the string record alone.
    const std::size_t empty = block_of("say ''").size();
    EXPECT_EQ(block_of("say 'abc'").size(), empty);      // 0 to 3 bytes: 8
    // A record is a 4-byte length and the text, filled with 1 to 4 NULs to a multiple of four.
    // Four bytes of text thus need eight: 4 + 8 = 12.
    EXPECT_EQ(block_of("say 'abcd'").size(), empty + 4); // 4 to 7: 12
    const std::string b = block_of("say 'abc'");
    const std::size_t rec = word(b, field(b, NK_CONSTANT, kName));
    EXPECT_EQ(word(b, rec), 3u);
    // The name word of a node is an offset from the start of the block to the record's length
    // word; the text begins 4 bytes later and is followed by at least one NUL.
    EXPECT_EQ(std::string(b.data() + rec + 4, 4), std::string("abc\0", 4));
}

TEST(Tokenised, LoadedTreeIsTheParsedTree) {
    Handle<ParseResult> parsed = parse_string(I(), kProgram);
    const std::string b = block_of(kProgram);
    // Checked first, so that a refusal by the checker is not mistaken for a fault of the loader.
    ASSERT_TRUE(check_tokenised(b.data(), b.size()));
    const std::string text(kProgram);
    // The block holds line positions but not the source, so the text is passed along to make
    // line_text work.
    Handle<ParseResult> loaded = load_tokenised(I(), b.data(), b.size(), text.data(), text.size());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dump(*loaded), dump(*parsed));
    // the labels in source order: CALL and SIGNAL reach the first SUB
    ASSERT_EQ(loaded->labels.size(), parsed->labels.size());
    for (std::size_t i = 0; i < parsed->labels.size(); ++i) {
        EXPECT_EQ(loaded->labels[i]->name_view(), parsed->labels[i]->name_view());
        EXPECT_EQ(loaded->labels[i]->line, parsed->labels[i]->line);
    }
    EXPECT_LT(loaded->labels[0]->line, loaded->labels[1]->line);
    EXPECT_EQ(loaded->line_count(), 20u);
    EXPECT_EQ(loaded->line_text(16), "sub: procedure expose a (b)");
    // what the dump does not show: folded values and the SELECT line of a
    // missing OTHERWISE
    std::vector<std::string> folded;
    std::uintptr_t select_line = 0;
    // Walks the node storage instead of the tree, which finds the nodes without following their
    // links. Only the first `used` entries of a block are in use.
    for (NodeBlock* blk = loaded->first_block; blk; blk = blk->next)
        for (std::uint32_t i = 0; i < blk->used; ++i) {
            const ParseNode& n = blk->nodes[i];
            // An omitted argument is a folded node without a value, as in `call sub 1, , 3`, so
            // null has to be skipped.
            if (n.kind == NK_FOLDED && n.extra.value) folded.emplace_back(n.extra.value->view());
            if (n.kind == NK_NO_OTHERWISE) select_line = n.extra.bits;
        }
    EXPECT_NE(std::find(folded.begin(), folded.end(), "pq"), folded.end());
    EXPECT_EQ(select_line, 7u);
}

TEST(Tokenised, SourceLinesOnlyForATextOfTheRightLength) {
    const std::string text = "say 1\nsay 2\n";
    const std::string b = block_of(text);
    struct Case {
        std::size_t length;
        bool lines;
    } cases[] = {{0, false}, {10, false}, {11, true}, {14, true}, {15, false}};
    // The last line starts at 6 and has 5 bytes, so the table ends at 11. A text of that length up
    // to three bytes more is accepted, which leaves room for a final line end; 10 and 15 are
    // refused.
    for (const Case& c : cases) {
        // Padded to 15 bytes so that the longest length in the table stays inside the buffer.
        std::string source = text + "   ";
        Handle<ParseResult> r = load_tokenised(I(), b.data(), b.size(), source.data(), c.length);
        ASSERT_TRUE(r);
        // A text of the wrong length costs only the source lines; the tree is loaded all the same.
        EXPECT_EQ(r->line_count(), c.lines ? 2u : 0u) << c.length;
        if (c.lines) {
            EXPECT_EQ(r->line_text(2), "say 2");
        }
    }
    Handle<ParseResult> none = load_tokenised(I(), b.data(), b.size());
    EXPECT_EQ(none->line_count(), 0u);
    EXPECT_EQ(none->line_text(1), "");
}

TEST(Tokenised, ProgramWithoutClauses) {
    for (const char* text : {"", "/* nothing */\n"}) {
        const std::string b = block_of(text);
        // All bits set stands for "no node", since 0 is a valid index. A program without clauses
        // is still a valid block and loads as a result with a null root, not as a null handle.
        EXPECT_EQ(word(b, 244), 0xFFFFFFFFu);
        Handle<ParseResult> r = load_tokenised(I(), b.data(), b.size());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->root, nullptr);
    }
}

TEST(Tokenised, OnlyTheVersionTextMayDiffer) {
    std::string b = block_of(kProgram);
    // The version text is not compared, so a block naming another version is accepted as long as
    // its format level and layout match.
    std::memcpy(b.data() + 32, "another version", 15);
    EXPECT_TRUE(check_tokenised(b.data(), b.size()));
    EXPECT_FALSE(check_tokenised(nullptr, 0));
}

// Damaged blocks, each refused by the check and by the loader.
TEST(Tokenised, DamagedBlocksAreRefused) {
    const std::string good = block_of(kProgram);
    // If the undamaged block were refused, the refusals below would prove nothing.
    ASSERT_TRUE(check_tokenised(good.data(), good.size()));
    using Damage = std::function<void(std::string&)>;
    // Makes a damage that sets one word of the first node of a kind. The values are captured by
    // copy, and the node is looked up only when the damage runs, in the block it is given.
    auto at_node = [](int kind, int w, std::uint32_t v) {
        return [=](std::string& b) { set_word(b, field(b, kind, w), v); };
    };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"251 bytes", [](std::string& b) { b.resize(251); }},
        {"truncated", [](std::string& b) { b.pop_back(); }},
        {"padded", [](std::string& b) { b.push_back('\0'); }},
        {"total size + 1", [](std::string& b) { set_word(b, 224, word(b, 224) + 1); }},
        {"format level 9", [](std::string& b) { set_word(b, 228, 9); }},
        {"magic", [](std::string& b) { b[3] = 'x'; }},
        {"magic padding", [](std::string& b) { b[31] = 1; }},
        {"trailer first byte", [](std::string& b) { b[b.size() - 32] ^= 1; }},
        {"trailer last byte", [](std::string& b) { b[b.size() - 1] ^= 1; }},
        {"marker 3", [](std::string& b) { set_word(b, 104, 0x03000000); }},
        {"line table offset", [](std::string& b) { set_word(b, 236, 260); }},
        {"node array offset", [](std::string& b) { set_word(b, 248, word(b, 248) + 52); }},
        {"line count past the block",
         [](std::string& b) {
             // The node offset is changed to match the false count, so the offset alone does not
             // give it away. The 64-bit sum wraps to 244 in 32 bits, the value that careless
             // 32-bit arithmetic in the check would also reach.
             set_word(b, 232, 0x7FFFFFFF);
             set_word(b, 248, static_cast<std::uint32_t>(252 + 8ull * 0x7FFFFFFF));
         }},
        {"node count past the block", [](std::string& b) { set_word(b, 240, 0x40000000); }},
        {"node count one more", [](std::string& b) { set_word(b, 240, nodes_of(b) + 1); }},
        {"root out of range", [](std::string& b) { set_word(b, 244, nodes_of(b)); }},
        {"lines out of order", [](std::string& b) { set_word(b, 252 + 8 * 3 + 4, 0); }},
        {"node number", at_node(NK_SAY, kNumber, 0)},
        {"kind 2", at_node(NK_NOP, kKind, 2)},
        {"kind 44", at_node(NK_NOP, kKind, 44)},
        {"kind 101", at_node(NK_CALL, kKind, NK_CALL_RESOLVED_1)},
        {"kind after the parser's", at_node(NK_ASSIGN, kKind, NK_DO_COUNT + 1)},
        {"kind 255", at_node(NK_NOP, kKind, 255)},
        {"kind 65536", at_node(NK_NOP, kKind, 65536)},
        {"clause in an expression", at_node(NK_CONSTANT, kKind, NK_SAY)},
        {"expression as a clause", at_node(NK_NOP, kKind, NK_ADD)},
        {"child out of range", at_node(NK_ADD, kC0, 0x7FFFFFFF)},
        {"missing operand", at_node(NK_ADD, kC1, 0xFFFFFFFF)},
        {"child in an empty slot", at_node(NK_NOP, kC0, 0)},
        {"cycle through next", [](std::string& b) { set_word(b, node_at(b, 0) + 4 * kNext, 0); }},
        {"cycle through a child",
         [](std::string& b) {
             // The byte distance from node 0 divided by the node size gives the index of the ADD,
             // which is then made its own second operand.
             const std::size_t add = field(b, NK_ADD, 0);
             set_word(b, add + 4 * kC1, (add - node_at(b, 0)) / 52);
         }},
        {"shared operand",
         [](std::string& b) {
             // Both operands name the same node. Its index is valid and there is no cycle, but a
             // node may have only one parent.
             const std::size_t add = field(b, NK_ADD, 0);
             set_word(b, add + 4 * kC1, word(b, add + 4 * kC0));
         }},
        {"unreached label", [](std::string& b) { set_word(b, node_at(b, 0) + 4 * kNext, 0xFFFFFFFF); }},
        {"symbol without a name", at_node(NK_SYMBOL, kName, 0)},
        {"name inside a record", [](std::string& b) { set_word(b, field(b, NK_SYMBOL, kName), word(b, field(b, NK_SYMBOL, kName)) + 4); }},
        {"name in the node array", at_node(NK_SYMBOL, kName, 252)},
        {"name in the trailer", [](std::string& b) { set_word(b, field(b, NK_SYMBOL, kName), static_cast<std::uint32_t>(b.size() - 32)); }},
        {"name on a NOP", [](std::string& b) { set_word(b, field(b, NK_NOP, kName), word(b, field(b, NK_SYMBOL, kName))); }},
        {"string length past the block", [](std::string& b) { set_word(b, strings_at(b), 0xFFFFFFF0); }},
        {"string length one more", [](std::string& b) { set_word(b, strings_at(b), word(b, strings_at(b)) + 4); }},
        {"string padding", [](std::string& b) { b[b.size() - 33] = 'x'; }},
        {"extra of a SAY", at_node(NK_SAY, kExtra, 1)},
        {"PARSE option bits", at_node(NK_PARSE, kExtra, 8)},
        {"comparison flags past 8 bits", at_node(NK_EQ, kExtra, 0x100)},
        {"folded value inside a record", [](std::string& b) { set_word(b, field(b, NK_FOLDED, kExtra), word(b, field(b, NK_FOLDED, kExtra)) + 1); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damages do not add up.
        std::string b = good;
        c.damage(b);
        EXPECT_FALSE(check_tokenised(b.data(), b.size())) << c.what;
        // The loader is called directly, as a caller that skips the check would do, and must
        // refuse the block by itself.
        EXPECT_FALSE(load_tokenised(I(), b.data(), b.size())) << c.what;
    }
}

// Every word of the block set to each of a few telling values: the check
// and the loader never read outside the block (the sanitizer build sees
// that), and a block the check accepts loads into a tree whose dump ends.
TEST(Tokenised, EveryWordDamagedInTurn) {
    // Works on raw offsets, so the header, the line table, the nodes, the strings and the trailer
    // are all covered without naming their fields.
    const std::string good = block_of(kProgram);
    const std::uint32_t n = nodes_of(good);
    int accepted = 0;
    for (std::size_t at = 0; at + 4 <= good.size(); at += 4) {
        const std::uint32_t w = word(good, at);
        // The values sit at the edges: n is the first node index out of range and n - 1 the last
        // valid one, 0xFFFFFFFF means "none", and w + 1 and w - 1 are near misses of the original
        // word.
        for (std::uint32_t v : {0u, 1u, 0xFFFFFFFFu, w + 1, w - 1, n, n - 1, 0x80000000u}) {
            // Writing the original value back would be no damage.
            if (v == w) continue;
            std::string b = good;
            set_word(b, at, v);
            // A refusal is a good outcome here; the test goes on only with blocks the check
            // accepts, which must then load.
            if (!check_tokenised(b.data(), b.size())) continue;
            ++accepted;
            Handle<ParseResult> r = load_tokenised(I(), b.data(), b.size());
            ASSERT_TRUE(r) << at;
            // Dumping follows the links of the whole tree, so a cycle missed by the check would
            // keep it from ending. An empty dump is allowed only without a root.
            EXPECT_FALSE(tree_dump(r->root).empty() && r->root) << at;
        }
    }
    // (changes the check cannot tell from a program: columns, lines, names' bytes)
    EXPECT_GT(accepted, 0);
}

}  // namespace
