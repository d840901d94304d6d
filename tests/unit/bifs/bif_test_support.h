// Calls built-in functions through the table, as the engine does, and turns
// raised errors into a text that tests compare.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bifs/functable.h"
#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"

namespace bif_test {

// An error raised by a function, caught by the test.
struct Raised {
    int number;
    int subnumber;
    std::string detail;
};

// Keeps the message without its "Error n.s: " prefix; the general text
// when there is no detail line.
inline bool throw_raised(Interpreter&, const ErrorReport& r) {
    std::string text(r.detail.empty() ? r.description : r.detail);
    if (!r.detail.empty()) {
        std::size_t colon = text.find(": ");
        if (colon != std::string::npos) text.erase(0, colon + 2);
    }
    throw Raised{r.number, r.subnumber, text};
}

inline Interpreter& interp() {
    Interpreter& in = interp_startup();
    error_hooks().offer_condition = &throw_raised;
    return in;
}

using Args = std::vector<std::optional<std::string>>;
constexpr std::nullopt_t omitted = std::nullopt;

// The value of NAME(args...) under the option word, or "error N.S: detail"
// for a raised error, or "(not found)" when the name is no built-in there.
inline std::string call(const std::string& name, const Args& args,
                        std::uint32_t options = opt_builtin_word()) {
    Interpreter& in = interp();
    std::vector<StrPtr> values;
    ArgumentList list;
    for (const auto& a : args) {
        if (!a) {
            list.push_omitted();
            continue;
        }
        values.push_back(str_make(in, *a));
        list.push_borrowed(values.back().get());
    }
    try {
        bool remember = false;
        const BifEntry* row = bif_resolve(in, name, options, &remember);
        if (!row) return "(not found)";
        StrPtr r = bif_call(in, *row, list, options);
        return r ? std::string(r.view()) : std::string("(no value)");
    } catch (const Raised& e) {
        return "error " + std::to_string(e.number) + "." + std::to_string(e.subnumber) + ": " + e.detail;
    }
}

}  // namespace bif_test
