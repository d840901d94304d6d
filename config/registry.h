// The registry of external functions that programs register with RXFUNCADD,
// and the four registration functions. This interpreter is one executable
// that loads no modules: the functions answer as a module-less build does,
// and the registry stays empty.
#pragma once

#include <cstdint>
#include <string_view>

#include "bifs/functable.h"

struct Interpreter;

// One registered function.
struct RegistryEntry {
    std::string_view name;       // upper-case name
    std::uint32_t hash;          // registry_hash(name)
    std::string_view module;     // module it came from ("" when none)
    std::string_view procedure;  // entry point in the module
};

// The registry's name hash: h = (h XOR byte) rotated left by one bit.
std::uint32_t registry_hash(std::string_view name);

// Creates the empty registry at start-up (nothing when it exists).
void registry_init(Interpreter& interp);

// The external function registered under the upper-case `name`, or null.
// Always null here; callers may skip the look-up while registry_empty.
const RegistryEntry* registry_find_function(Interpreter& interp, std::string_view name);
bool registry_empty(Interpreter& interp);

StrPtr bif_rxfuncadd(Interpreter& interp, const ArgumentList& args);
StrPtr bif_rxfuncdrop(Interpreter& interp, const ArgumentList& args);
StrPtr bif_rxfuncquery(Interpreter& interp, const ArgumentList& args);
StrPtr bif_rxfuncerrmsg(Interpreter& interp, const ArgumentList& args);
