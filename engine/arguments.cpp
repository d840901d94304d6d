// The argument list of a routine call.
#include "engine/arguments.h"

#include <utility>

ArgumentList::ArgumentList(ArgumentList&& o) noexcept
    : name(o.name), options(o.options), more_(std::move(o.more_)), count_(o.count_), owns_(o.owns_) {
    for (int k = 0; k < kInline; ++k) {
        inline_[k].value = o.inline_[k].value;
        inline_[k].owned = std::move(o.inline_[k].owned);
        o.inline_[k].value = nullptr;
    }
    o.more_.clear();
    o.count_ = 0;
    o.owns_ = false;
}

// The list's own values are released before it takes over those of `o`; the self-assignment test
// keeps that release from destroying the very values being moved.
ArgumentList& ArgumentList::operator=(ArgumentList&& o) noexcept {
    if (this != &o) {
        clear();
        name = o.name;
        options = o.options;
        for (int k = 0; k < kInline; ++k) {
            inline_[k].value = o.inline_[k].value;
            inline_[k].owned = std::move(o.inline_[k].owned);
            o.inline_[k].value = nullptr;
        }
        more_ = std::move(o.more_);
        o.more_.clear();
        count_ = o.count_;
        o.count_ = 0;
        owns_ = o.owns_;
        o.owns_ = false;
    }
    return *this;
}

// The ninth argument has k = 8 and becomes more_[0]. A reused inline cell still holds its old
// `value`, so the caller must set it, and a later append may move the cells of `more_`.
ArgCell& ArgumentList::new_cell() {
    int k = count_++;
    if (k < kInline) return inline_[k];
    more_.emplace_back();
    return more_.back();
}

void ArgumentList::push_owned(StrPtr value) {
    ArgCell& c = new_cell();
    // The pointer is read first, because the move on the next line empties the handle.
    c.value = value.get();
    c.owned = std::move(value);
    owns_ = true;
}

// Cells beyond the count are never read: only owned values need releasing.
void ArgumentList::clear() {
    // With only borrowed values the scan is skipped.
    if (owns_) {
        int n = count_ < kInline ? count_ : kInline;
        for (int k = 0; k < n; ++k)
            if (inline_[k].owned) inline_[k].owned.reset();
        owns_ = false;
    }
    // Destroying these cells releases their owned strings; the vector keeps its capacity.
    if (count_ > kInline) more_.clear();
    count_ = 0;
}
