// The argument list of a routine call: what a built-in function's handler
// reads, what a procedure level was called with (ARG), and what the program
// itself gets from the command line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/strings.h"

// One argument position written in a call. `value` is null when the argument
// was omitted (a position between commas, or a trailing comma); an argument
// that is the empty string has a value of length 0.
struct ArgCell {
    const CountedString* value = nullptr;  // the argument, or null when omitted
    StrPtr owned;                          // holds `value` when the list owns it
};

// The arguments of one routine call, in argument order: one cell per position
// written in the call (a call with no arguments has none).
//
// Ownership: a value pushed with push_borrowed stays the caller's (a constant
// folded into the parse tree, or a value the caller keeps alive until the list
// is cleared or destroyed); a value pushed with push_owned belongs to the list
// and is released with it. Handlers only read the list and never change the
// values, borrowed or owned.
//
// The first kInline cells live inside the list, so building the list of an
// ordinary call allocates nothing; the engine may keep lists and reuse them
// (clear keeps the storage).
class ArgumentList {
public:
    static constexpr int kInline = 8;

    ArgumentList() = default;
    ArgumentList(ArgumentList&& o) noexcept;  // o is left empty
    ArgumentList& operator=(ArgumentList&& o) noexcept;
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;

    // Number of argument positions written in the call.
    int count() const { return count_; }
    // Argument i (1-based): null when it is omitted or beyond the list.
    const CountedString* get(int i) const {
        return i >= 1 && i <= count_ ? cell(i - 1).value : nullptr;
    }
    // True when argument i exists and has a value.
    bool has(int i) const { return get(i) != nullptr; }
    // Argument i as bytes: empty when omitted or beyond the list.
    std::string_view view(int i) const {
        const CountedString* v = get(i);
        return v ? v->view() : std::string_view();
    }

    // Appends a borrowed value (null: an omitted argument).
    void push_borrowed(const CountedString* value) {
        if (count_ < kInline) inline_[count_++].value = value;
        else new_cell().value = value;
    }
    // Appends a value that the list owns (an empty handle: omitted).
    void push_owned(StrPtr value);
    void push_omitted() { push_borrowed(nullptr); }
    // Releases the owned values and empties the list; keeps its storage.
    void clear();

    // Set by bif_call for the duration of a built-in call: the name the
    // function was called by (error messages name it) and the option word
    // of the calling procedure level.
    const char* name = "";
    std::uint32_t options = 0;

private:
    const ArgCell& cell(int k) const { return k < kInline ? inline_[k] : more_[k - kInline]; }
    ArgCell& new_cell();

    ArgCell inline_[kInline];
    std::vector<ArgCell> more_;
    int count_ = 0;
    bool owns_ = false;  // some cell may hold an owned value
};
