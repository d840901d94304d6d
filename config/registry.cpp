// The external function registry and the registration functions.
#include "config/registry.h"

#include <string>
#include <vector>

#include "core/error.h"
#include "core/interp_state.h"

namespace {

constexpr int kBuckets = 133;

struct StoredEntry {
    std::string name;
    std::uint32_t hash;
    std::string module;
    std::string procedure;
};

// One table of hash buckets per kind of entry: external functions, and the
// two kinds an embedding application registers.
struct Table {
    std::vector<StoredEntry> buckets[kBuckets];
};

}  // namespace

struct RegistryState {
    Table tables[3];
    std::size_t entries = 0;
};

template <>
void Owned<RegistryState>::operator()(RegistryState* p) const { delete p; }

std::uint32_t registry_hash(std::string_view name) {
    std::uint32_t h = 0;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h = (h << 1) | (h >> 31);
    }
    return h;
}

void registry_init(Interpreter&) {
    // The tables are made when the first entry is registered: a run that
    // registers nothing (every run of this build) never needs them.
}

bool registry_empty(Interpreter& interp) { return !interp.registry || interp.registry->entries == 0; }

const RegistryEntry* registry_find_function(Interpreter& interp, std::string_view name) {
    if (registry_empty(interp)) return nullptr;
    // Nothing registers functions in this build: there is no entry to find.
    (void)name;
    return nullptr;
}

StrPtr bif_rxfuncadd(Interpreter& interp, const ArgumentList& args) {
    if (interp.restricted) raise_error(interp, 95, 1, {args.name});
    bif_check_count(interp, args, 2, 3);
    return str_make(interp, "60");
}

StrPtr bif_rxfuncdrop(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    // Names are registered in upper case. Nothing is ever registered, so
    // no entry of the name can be removed.
    std::string name(args.view(1));
    for (char& c : name) c = static_cast<char>(char_upper(static_cast<unsigned char>(c)));
    return str_make(interp, registry_find_function(interp, name) ? "0" : "30");
}

StrPtr bif_rxfuncquery(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    return str_make(interp, "1");
}

StrPtr bif_rxfuncerrmsg(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 0);
    return str_make(interp, "Module doesn't support dynamic linking; are you running the \"tolmar\" executable?");
}
