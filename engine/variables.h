// Variables: the variable pools of the procedure levels, stems with their
// tail tables, PROCEDURE EXPOSE links, the special dotted variables and the
// by-name operations used by PARSE, VALUE() and SYMBOL().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "engine/value.h"
#include "front/tree.h"

struct Interpreter;
struct ParseNode;
struct VariablePool;
struct VariableRecord;
struct NodeCache;

// ---- Pools ----

// Operations on the NOVALUE condition: called with the derived name when a
// read finds no value and NOVALUE is not suppressed.
using NovalueHook = void (*)(Interpreter& interp, std::string_view name);
void var_set_novalue_hook(Interpreter& interp, NovalueHook hook);

// Creates the module's state (called once at start-up).
void var_init(Interpreter& interp);

// A new, empty procedure-level pool with a never-repeating epoch.
VariablePool* var_new_pool(Interpreter& interp);
void var_release_pool(Interpreter& interp, VariablePool* pool);
// Makes `pool` the one that symbols are looked up in (the current frame's).
void var_set_current_pool(Interpreter& interp, VariablePool* pool);
VariablePool* var_current_pool(Interpreter& interp);
// PROCEDURE: the pool built by var_expose (else the one in *spare, taken
// from there, else a new one) becomes current; returns it.
VariablePool* var_enter_procedure(Interpreter& interp, VariablePool** spare);
// Leaving a procedure level: releases the pool it owned (when not null),
// keeping it in *spare when that is empty and the pool can be reused as it
// is, and makes `next` current.
void var_leave_level(Interpreter& interp, VariablePool* owned, VariablePool* next, VariablePool** spare);

// ---- Node-based operations (use and fill the symbol node's cache) ----

// The value of a simple, stem or compound symbol node; an unset variable
// gives its (derived) name after the NOVALUE hook. `found` (optional) is
// set to whether the variable had a value.
Value var_get(Interpreter& interp, const ParseNode& node, bool* found = nullptr);
// The value, or nothing when unset, without NOVALUE.
Value var_peek(Interpreter& interp, const ParseNode& node);
// The same, as a pointer to the stored value (null when unset), valid until
// the next change to any variable.
const Value* var_peek_slot(Interpreter& interp, const ParseNode& node);
// A compound node whose tail is one variable holding a whole number, with
// both symbol caches valid: its value as the stem's array of numeric tails
// holds it (or the stem's default value when no tail can hold one), without
// a lookup. Null whenever that does not apply; var_get then does the read.
const Value* var_dense_peek(const ParseNode& node);
// Stores `v` (moved from) into such a node's entry of that array when the
// array holds the entry already; false, changing nothing, otherwise (var_set
// then does it).
bool var_dense_store(const ParseNode& node, Value& v);
// The slot holding the value of a compound node's own variable, the one an
// assignment to it stores into; null when the variable has no value of its
// own (unset, or showing the stem's default). Valid until the next change
// to any variable. Only a whole number may be stored through it (an entry
// of a stem's array may be in a part that holds no cells).
Value* var_compound_own_slot(Interpreter& interp, const ParseNode& node);
// Assigns to the variable of a simple, stem or compound symbol node.
void var_set(Interpreter& interp, const ParseNode& node, Value v);
// The record a simple symbol node refers to in the current pool (created
// when missing); stable while the pool lives.
VariableRecord* var_record(Interpreter& interp, const ParseNode& node);
Value& var_record_value(VariableRecord* rec);

// Releases the cache a symbol node holds (called when a tree is released).
void var_release_node_cache(ParseNode& node);

// The cache of a simple or stem symbol node: the record's value slot and
// the epoch of the pool it was looked up in.
struct SymCache : NodeCache {
    VariableRecord* rec = nullptr;
    Value* value = nullptr;
    std::uint64_t epoch = 0;
    std::uint32_t hash = 0;   // hash of the name
    std::uint32_t id = 0;     // interned name
    std::uint32_t index = 0;  // the record's position in its pool's access order
    std::uint32_t layout = 0; // an access order known to hold the name at that position (0: none)
    bool special = false;     // a dotted name (the special pool)
};
// The value slots of the current pool's records in the order nodes first
// reached them. A node whose cache was made at another depth of the same
// routine finds its record at the same position. Pools whose orders are the
// same sequence of names share a layout number, so a cache that knows the
// layout needs one comparison.
struct VarOrderView {
    Value* const* values = nullptr;
    std::uint32_t size = 0;
    std::uint32_t layout = ~0u;  // (~0u: none that a cache holds)
};
// What the current pool publishes (copied as a whole when the pool changes):
// its order, the slot of its SIGL once stored, and its epoch.
struct VarCurrent {
    VarOrderView order;
    Value* sigl = nullptr;
    std::uint64_t epoch = 0;
};
extern VarCurrent g_var_current;
// Epoch of the current pool (the single interpreter's).
inline std::uint64_t& g_var_epoch = g_var_current.epoch;
inline VarOrderView& g_var_order = g_var_current.order;
// The slot at the cache's position when the current order is the layout
// the cache knows; null otherwise (the lookup then checks the name there
// and the cache learns the layout). The layout alone settles it; the bound
// is checked too because that measured faster in the callers as compiled.
inline Value* var_order_slot(const SymCache* c) {
    return c->layout == g_var_order.layout && c->index < g_var_order.size ? g_var_order.values[c->index] : nullptr;
}
// The value slot of the simple variable `name` in the current pool, cached
// in `slot` (a node's runtime cache) by pool epoch.
Value& var_lookup_slot(Interpreter& interp, std::string_view name, NodeCache*& slot);
inline Value& var_slot_cached(Interpreter& interp, std::string_view name, NodeCache*& slot) {
    auto* c = static_cast<SymCache*>(slot);
    if (c && c->epoch == g_var_epoch) [[likely]] return *c->value;
    return var_lookup_slot(interp, name, slot);
}
// The value slot of a simple symbol node whose cache is valid, or null.
inline Value* var_cached_slot(const ParseNode& node) {
    auto* c = static_cast<SymCache*>(node.extra.cache);
    if (!c) return nullptr;
    if (c->epoch == g_var_epoch) [[likely]] return c->value;
    return var_order_slot(c);
}

// ---- By-name operations ----
// Names are given as written; simple names and stems are upper-cased,
// compound tails are resolved component by component. `level` -1 selects
// the current pool, 0 the special pool, n >= 1 the pool of the procedure
// level n.

// With `quiet` (VALUE()) no NOVALUE is raised for an unset variable.
Value var_get_by_name(Interpreter& interp, std::string_view name, int level = -1, bool* found = nullptr,
                      bool quiet = false);
void var_set_by_name(Interpreter& interp, std::string_view name, Value v, int level = -1);
void var_drop_by_name(Interpreter& interp, std::string_view name);
// Upper-cases the value in place; a stem raises error 32.0.
void var_upper_by_name(Interpreter& interp, std::string_view name);
// The value when the variable has one; nothing otherwise (no NOVALUE).
Value var_exists_by_name(Interpreter& interp, std::string_view name);
// Validity of a name as a symbol: 0 not a symbol, 1 constant, 2 variable.
int var_symbol_class(std::string_view name);

// ---- Stem elements by number ----
// The record of the plain stem `stem` ("OUT.", as written) in the current
// pool, created when missing with `create`; null when the name is no plain
// stem (or the stem is missing). Its elements are then read and written by
// number without resolving a name each time, as the by-name operations on
// the stem's name followed by the number's digits would. Valid while the
// current pool lives.
VariableRecord* var_stem_record(Interpreter& interp, std::string_view stem, bool create);
// stem.index = v (index >= 0).
void var_stem_set(VariableRecord* stem, std::int64_t index, Value v);
// The value of stem.index (the stem's default value when the element has
// none of its own); null when it has neither (var_get_by_name then gives
// the name after NOVALUE).
const Value* var_stem_find(VariableRecord* stem, std::int64_t index);

// PROCEDURE EXPOSE: links the caller's variable `name` into the pool being
// built for the new level (created on the first call). `finish` installs it.
void var_expose(Interpreter& interp, std::string_view name);
VariablePool* var_expose_finish(Interpreter& interp);

// ---- Special variables ----
enum SpecialVar : int {
    kSpecialRC = 1, kSpecialResult = 2, kSpecialSigl = 3, kSpecialRS = 4,
    kSpecialMN = 5, kSpecialLine = 6, kSpecialEndOfLine = 7,
};
// Sets RC, RESULT or SIGL (dotted and plain forms) or one of the other
// dotted variables; an unset Value drops them.
void set_special(Interpreter& interp, int which, Value v);
void set_special_number(Interpreter& interp, int which, std::int64_t n);
// The value slot of .SIGL once it was stored.
extern Value* g_sigl_dotted;
// SIGL (both forms) set to the line of a call.
inline void var_set_sigl(Interpreter& interp, std::int64_t line) {
    if (g_var_current.sigl) [[likely]] {
        *g_sigl_dotted = Value::of_int(line);
        *g_var_current.sigl = Value::of_int(line);
        return;
    }
    set_special_number(interp, kSpecialSigl, line);
}
