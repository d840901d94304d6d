// The parse tree: node allocation and release, kind names and the dumps.
#include "front/tree.h"

#include <cstring>

#include "core/memory.h"

namespace {

struct KindNames {
    // Indexed directly by kind value. Slots that TOLMAR_NODE_KINDS leaves out, such as 2, 3 and
    // 44, stay null, and tree_kind_name relies on that to spot a value that names no kind.
    const char* names[256] = {};
    constexpr KindNames() {
#define TOLMAR_NK_NAME(name, value) names[value] = #name;
        TOLMAR_NODE_KINDS(TOLMAR_NK_NAME)
#undef TOLMAR_NK_NAME
    }
};
constexpr KindNames kKindNames;

// Must list exactly the kinds whose extra word holds an owned cache, because release_node deletes
// extra.cache on a true answer. A flag word under a listed kind would be deleted as a pointer; a
// cache kind left out would leak.
bool extra_is_cache(NodeKind k) {
    switch (k) {
    case NK_CONSTANT: case NK_CONSTANT_NUM: case NK_SYMBOL: case NK_TAIL_CONST:
    case NK_TAIL_VAR: case NK_COMPOUND: case NK_STEM:
        return true;
    default:
        return false;
    }
}

// True when extra can be printed as a number. The excluded kinds keep pointers there, whose values
// would differ between runs and make the dumps unstable.
bool extra_is_bits(NodeKind k) {
    return !extra_is_cache(k) && k != NK_FOLDED && k != NK_CALL_RESOLVED_1 &&
           k != NK_CALL_RESOLVED_2 && k != NK_CALL_RESOLVED_3;
}

// Frees what one node owns but not the node, whose memory belongs to its block. Children and next
// are not followed, since release_tree reaches every node through the blocks and following links
// would release nodes twice.
void release_node(Interpreter& interp, ParseNode& n) {
    if (n.name) give_string(interp, n.name);
    delete n.runtime_cache;
    if (n.kind == NK_FOLDED) {
        if (n.extra.value) give_string(interp, n.extra.value);
    } else if (extra_is_cache(n.kind)) {
        delete n.extra.cache;
    }
    // Clearing the fields leaves no dangling pointers, so a second release of the same node would
    // do nothing.
    n.name = nullptr;
    n.runtime_cache = nullptr;
    n.extra.bits = 0;
}

}  // namespace

const char* tree_kind_name(int kind) {
    if (kind < 0 || kind > 255 || kKindNames.names[kind] == nullptr) return "NK_?";
    return kKindNames.names[kind];
}

void tree_clear_cache(ParseNode& node) {
    delete node.runtime_cache;
    node.runtime_cache = nullptr;
}

ParseNode* tree_new_node(ParseResult& r, NodeKind kind) {
    NodeBlock* b = r.last_block;
    if (b == nullptr || b->used == b->capacity) {
        NodeBlock* nb = new NodeBlock;  // each node is cleared when it is handed out
        // The count before this node is numbered: with 157 nodes to a block, the first block
        // starts at 0 and the second at 157.
        nb->first_number = r.node_count;
        if (b) b->next = nb; else r.first_block = nb;
        r.last_block = nb;
        b = nb;
    }
    ParseNode* n = &b->nodes[b->used++];
    // Block memory is not initialised, so this is what makes name, caches, children and next null,
    // which release_node and the dumps depend on.
    std::memset(static_cast<void*>(n), 0, sizeof *n);
    n->kind = kind;
    n->line = -1;
    n->column = -1;
    n->number = r.node_count++;
    return n;
}

void release_tree(Interpreter& interp, ParseResult* r) {
    if (r == nullptr) return;
    for (NodeBlock* b = r->first_block; b;) {
        for (std::uint32_t i = 0; i < b->used; ++i) release_node(interp, b->nodes[i]);
        NodeBlock* next = b->next;
        delete b;
        b = next;
    }
    // The label list only points at nodes already freed with their blocks, so just the index needs
    // deleting here.
    delete r->label_index;
    delete r;
}

template <>
void Owned<ParseResult>::operator()(ParseResult* p) const {
    if (p) release_tree(*p->interp, p);
}

// ---- Dumpers ----
namespace {

void put_quoted(std::string& out, std::string_view s, char q) {
    out += q;
    // Unsigned, so bytes from 128 up take the hex branch and give valid table indices. A line feed
    // (10) becomes \x0A: 10 >> 4 is 0, 10 & 15 is 10, the digit A.
    for (unsigned char c : s) {
        if (c == static_cast<unsigned char>(q)) { out += q; out += q; }
        else if (c < 32 || c >= 127) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x"; out += hex[c >> 4]; out += hex[c & 15];
        } else out += static_cast<char>(c);
    }
    out += q;
}

// Skips the three characters of "NK_"; the fallback "NK_?" is long enough too and gives "?".
const char* short_name(NodeKind k) { return tree_kind_name(k) + 3; }

void dump_compact_one(std::string& out, const ParseNode* n);

void dump_compact_chain(std::string& out, const ParseNode* n) {
    if (n == nullptr) { out += '-'; return; }
    if (n->next == nullptr) { dump_compact_one(out, n); return; }
    out += '[';
    for (const ParseNode* p = n; p; p = p->next) {
        if (p != n) out += "; ";
        dump_compact_one(out, p);
    }
    out += ']';
}

void dump_compact_one(std::string& out, const ParseNode* n) {
    if (n->kind == NK_CONSTANT) { put_quoted(out, n->name_view(), '\''); return; }
    // A symbol with c0 set is a name list entry, so it takes the general form below and its next
    // entry is not lost.
    if (n->kind == NK_SYMBOL && n->child[0] == nullptr) { out += n->name_view(); return; }
    out += short_name(n->kind);
    if (n->name) put_quoted(out, n->name_view(), '"');
    if (n->kind == NK_FOLDED) {
        out += '=';
        if (n->extra.value) put_quoted(out, n->extra.value->view(), '\''); else out += '-';
    } else if (extra_is_bits(n->kind) && n->extra.bits != 0) {
        out += '{'; out += std::to_string(n->extra.bits); out += '}';
    }
    // Finds the highest child in use, so inner gaps keep their position and trailing ones vanish:
    // with only c1 set, last is 1 and the output is (-,x).
    int last = -1;
    for (int i = 0; i < 4; ++i) if (n->child[i]) last = i;
    if (last < 0) return;
    out += '(';
    for (int i = 0; i <= last; ++i) {
        if (i) out += ',';
        dump_compact_chain(out, n->child[i]);
    }
    out += ')';
}

void dump_tree_node(std::string& out, const ParseNode* n, int depth, const char* tag, bool positions) {
    // Siblings are handled by the loop and only children recurse, so stack depth follows nesting,
    // not the length of a statement list.
    for (const ParseNode* p = n; p; p = p->next) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        if (tag) { out += tag; out += ": "; }
        out += tree_kind_name(p->kind);
        if (p->name) { out += ' '; put_quoted(out, p->name_view(), '"'); }
        if (p->kind == NK_FOLDED) {
            out += " value=";
            if (p->extra.value) put_quoted(out, p->extra.value->view(), '\''); else out += '-';
        } else if (extra_is_bits(p->kind) && p->extra.bits != 0) {
            out += " extra="; out += std::to_string(p->extra.bits);
        }
        if (positions) {
            out += " @"; out += std::to_string(p->line); out += ':'; out += std::to_string(p->column);
        }
        out += '\n';
        static const char* const tags[4] = {"c0", "c1", "c2", "c3"};
        for (int i = 0; i < 4; ++i)
            if (p->child[i]) dump_tree_node(out, p->child[i], depth + 1, tags[i], positions);
        // Only the head of a chain carries the tag; later siblings print at the same depth without
        // one.
        tag = nullptr;
    }
}

}  // namespace

// A null node gives "-" here, whereas tree_dump gives an empty string.
std::string tree_dump_compact(const ParseNode* node) {
    std::string out;
    dump_compact_chain(out, node);
    return out;
}

std::string tree_dump(const ParseNode* root, bool positions) {
    std::string out;
    dump_tree_node(out, root, 0, nullptr, positions);
    return out;
}
