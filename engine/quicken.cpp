// Quickening: the shapes of clauses settled once per tree.
#include "engine/quicken.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "bifs/functable.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "engine/external.h"
#include "engine/expr.h"
#include "engine/value.h"
#include "front/tree.h"

namespace {

// Gives clauses of a parsed REXX tree a specialised node kind where their shape can be settled
// before they run, and stores what the run needs in the node's extra word or runtime_cache.
// quicken_tree visits the nodes and hands assignments, IFs, SELECTs and calls to one helper each.
// A helper that finds no match leaves the node's kind alone, so the clause still runs by its
// general path. Calls are looked up through the interpreter's current program, so the tree's own
// program must be current when the pass runs.
bool is_call(const ParseNode* c) {
    // The pass goes through the nodes in storage order, so an operand may or may not have been
    // resolved by now; both forms count as calls.
    return c && (c->kind == NK_FUNCTION || c->kind == NK_CALL_STRING || c->kind == NK_CALL_RESOLVED_1 ||
                 c->kind == NK_CALL_RESOLVED_2 || c->kind == NK_CALL_RESOLVED_3);
}

bool is_literal(const ParseNode* c) { return c && (c->kind == NK_CONSTANT || c->kind == NK_CONSTANT_NUM); }

NodeKind assignment_kind(const ParseNode& n) {
    const ParseNode& target = *n.child[0];
    const ParseNode* e = n.child[1];
    if (!e) return n.kind;
    // Tested before the target's kind is looked at, so a compound target can become an append as
    // well.
    if (expr_starts_with_target(target, *e)) return NK_ASSIGN_APPEND;
    if (target.kind == NK_COMPOUND) {
        // Negation and prefix plus have one operand, so a.i = -a.i is not taken for an update of
        // the form a.i = a.i + x.
        const bool update = expr_is_arith(e->kind) && e->kind != NK_NEGATE && e->kind != NK_PLUS && e->child[0] &&
                            expr_same_compound(target, *e->child[0]);
        return update ? NK_ASSIGN_UPDATE : NK_ASSIGN_COMPOUND;
    }
    if (target.kind != NK_SYMBOL) return n.kind;
    // (an operand that is a function call never lets the whole-number tree through)
    if (expr_is_arith(e->kind) && !is_call(e->child[0]) && !is_call(e->child[1])) return NK_ASSIGN_ARITH;
    if (e->kind == NK_SYMBOL || e->kind == NK_COMPOUND || is_literal(e)) return NK_ASSIGN_LEAF;
    return n.kind;
}

// Literals an IF compares a variable with in place: whole numbers well
// inside 64 bits once shifted into the clause's extra word.
constexpr std::int64_t kLiteralLimit = 100000000000000000;  // 10**17

// NK_ASSIGN_ARITH of a counter, v = v + k, v = v - k or v = k + v with a
// whole-number literal k: the step (-k for the minus) kept in the extra word
// as kStepFlag | step << 1 (0: no such shape).
constexpr std::int64_t kStepLimit = 1000000000;  // 10**9
void quicken_step(ParseNode& n) {
    const ParseNode& target = *n.child[0];
    const ParseNode* e = n.child[1];
    if ((e->kind != NK_ADD && e->kind != NK_SUB) || !e->child[0] || !e->child[1]) return;
    const ParseNode* var = e->child[0];
    const ParseNode* lit = e->child[1];
    // Only addition may be turned round: k + v steps v by k, but k - v does not step v at all.
    if (e->kind == NK_ADD && is_literal(var)) std::swap(var, lit);
    std::int64_t k;
    if (var->kind != NK_SYMBOL || var->name_view() != target.name_view() || !is_literal(lit) ||
        !val_text_small_int(lit->name_view(), 18, &k) || k >= kStepLimit || k <= -kStepLimit)
        return;
    if (e->kind == NK_SUB) k = -k;
    // For v = v - 3, k is -3 and the word is -6 with the low bit set; an arithmetic shift right by
    // one gives -3 back. A step of 0 still leaves the flag, so it differs from "no such shape".
    n.extra.bits = kStepFlag | static_cast<std::uintptr_t>(k) << 1;
}

void quicken_if(ParseNode& n) {
    const ParseNode* c = n.child[0];
    if (!c) return;
    if (c->kind == NK_SYMBOL || c->kind == NK_COMPOUND) {
        n.kind = NK_IF_FLAG;
        return;
    }
    const unsigned mask = expr_compare_mask(c->kind);
    std::int64_t y;
    // The variable must stand on the left: IF 5 = x keeps the general kind, since nothing here
    // swaps the operands and the mask with them.
    if (mask && c->child[0] && c->child[0]->kind == NK_SYMBOL && is_literal(c->child[1]) &&
        val_text_small_int(c->child[1]->name_view(), 18, &y) && y < kLiteralLimit && y > -kLiteralLimit) {
        n.kind = NK_IF_LITERAL;
        // The shift by 3 keeps the low bits free for the mask: a literal of 5 is stored as 40 |
        // mask. With the limit of 10**17 the shifted value stays below 8 * 10**17, well inside 64
        // bits.
        n.extra.bits = mask | static_cast<std::uintptr_t>(y) << 3;
    }
}

void quicken_call(Interpreter& interp, ParseNode& n) {
    const std::string_view name = n.name_view();
    // A name written as a string passes over the labels and can only reach a built-in function
    // here.
    if (n.kind != NK_CALL_STRING) {
        if (const ParseNode* label = find_label(interp, name)) {
            if (label->extra.bits) return;  // inside a construct: error 16.3 when it runs
            n.kind = NK_CALL_RESOLVED_1;
            n.extra.node = label;
            return;
        }
    }
    const BifEntry* row = bif_find(name);
    if (row && row->option == kBifAlways) {
        n.kind = NK_CALL_RESOLVED_2;
        // A built-in that depends on the options has a row but matches neither branch, so it stays
        // as parsed; it must not become an external call.
        n.extra.ptr = row;
    } else if (!row && n.kind == NK_FUNCTION) {
        n.kind = NK_CALL_RESOLVED_3;
        n.extra.site = external_site(interp, name, true);
    }
}

// A WHEN condition that compares a simple variable with a literal: = with a
// literal that is no number (and that needs no white space stripped), or ==.
// Returns the variable's node and fills in the entry's text and strictness.
const ParseNode* switch_test(const ParseNode* c, QuickSelect::Entry& e) {
    if (!c || !c->child[0] || !c->child[1]) return nullptr;
    if (c->kind != NK_STR_EQ && c->kind != NK_STRICT_EQ && c->kind != NK_EQ && c->kind != NK_NUM_EQ) return nullptr;
    const ParseNode* var = c->child[0];
    const ParseNode* lit = c->child[1];
    if (is_literal(var)) std::swap(var, lit);
    if (var->kind != NK_SYMBOL || !is_literal(lit)) return nullptr;
    e.text = lit->name_view();
    if (c->kind == NK_EQ || c->kind == NK_NUM_EQ) {
        std::int64_t y;
        // Any literal that is not a whole number within the limit, such as 1.5, ends the table
        // here, because equal bytes would not decide a numeric comparison.
        if (!val_text_small_int(e.text, 18, &y) || y >= kLiteralLimit || y <= -kLiteralLimit) return nullptr;
        e.number = true;
        e.y = y;
        return var;
    }
    e.strict = c->kind == NK_STRICT_EQ;
    auto solid = [](char ch) { return ch > ' ' && ch < 0x7F; };
    // Only the ends matter, so 'a b' is accepted. Bytes from 0x7F up are refused at the ends
    // because some locales may count them as white space, which a normal comparison strips.
    if (!e.strict && !e.text.empty() && !(solid(e.text.front()) && solid(e.text.back()))) return nullptr;
    return var;
}

void quicken_select(ParseNode& n) {
    auto q = std::make_unique<QuickSelect>();
    const ParseNode* w = n.child[0];
    for (; w && w->kind == NK_WHEN; w = w->next) {
        QuickSelect::Entry e{w, {}, false};
        const ParseNode* var = switch_test(w->child[0], e);
        // The table covers an unbroken run from the first WHEN; a later WHEN that would fit is
        // left out, as its turn comes after the one that did not.
        if (!var || (q->var && var->name_view() != q->var->name_view())) break;
        if (!q->var) q->var = var;
        q->entries.push_back(e);
        if (e.number) {
            q->numbers = true;
            q->largest = std::max(q->largest, e.y < 0 ? -e.y : e.y);
            continue;
        }
        q->normal = q->normal || !e.strict;
        if (e.text.size() > 8) q->longer.push_back(e);
    }
    // One entry gains nothing from a table, and a node whose runtime_cache is already taken must
    // keep it.
    if (q->entries.size() < 2 || n.runtime_cache) return;
    // At least twice as many slots as entries, so the probe below always meets an empty slot and
    // ends: 5 entries need 10 and get 16.
    std::size_t size = 8;
    while (size < 2 * q->entries.size()) size *= 2;
    q->slots.resize(size);
    for (const QuickSelect::Entry& e : q->entries) {
        if (e.number || e.text.size() > 8) continue;
        const std::uint64_t key = quicken_select_key(e.text);
        // The length is part of the match because the key pads with zeros: 'a' and 'a' followed by
        // a zero byte have the same key.
        std::size_t i = quicken_select_hash(key, e.text.size()) & (size - 1);
        while (q->slots[i].when && !(q->slots[i].key == key && q->slots[i].len == e.text.size())) i = (i + 1) & (size - 1);
        if (!q->slots[i].when) q->slots[i] = {key, static_cast<std::uint32_t>(e.text.size()), e.when};  // (the first WHEN wins)
    }
    q->rest = w;
    // Ownership of the table passes to the node; until here the unique_ptr frees it on an early
    // return.
    n.runtime_cache = q.release();
    n.kind = NK_SELECT_SWITCH;
}

}  // namespace

void quicken_tree(Interpreter& interp, ParseResult& tree) {
    // With quickening off the flag stays unset, so a later call can still do the pass.
    if (tree.quickened || !quicken_enabled(interp)) return;
    tree.quickened = true;
    for (NodeBlock* b = tree.first_block; b; b = b->next) {
        for (std::uint32_t i = 0; i < b->used; ++i) {
            ParseNode& n = b->nodes[i];
            switch (n.kind) {
            case NK_ASSIGN:
            case NK_ASSIGN_NUMERIC:
                n.kind = assignment_kind(n);
                if (n.kind == NK_ASSIGN_ARITH) quicken_step(n);
                break;
            case NK_IF: quicken_if(n); break;
            case NK_SELECT: quicken_select(n); break;
            case NK_FUNCTION:
            case NK_CALL:
            case NK_CALL_STRING: quicken_call(interp, n); break;
            default: break;
            }
        }
    }
}
