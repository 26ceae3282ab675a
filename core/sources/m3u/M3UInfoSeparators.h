#pragma once

#include <cstdint>
#include <optional>
#include <set>

namespace ondrel {

// The separator pass over a channel list in number order, one row at a time: a decoration
// row becomes a separator numbered after the real channel before it when a real channel of
// its group came before it, and is dropped otherwise; the real channels are numbered 1, 2, 3
// ... without gaps. Group is any value that stands for a group (an absent group being a
// value of its own), Set a set of them with insert and count.
template <typename Group, typename Set = std::set<Group>>
class InfoSeparatorPass {
public:
    // The row's new number, or nullopt when it is dropped; separator tells which it became.
    std::optional<int64_t> next(bool decoration, const Group& group, bool& separator) {
        separator = decoration;
        if (!decoration) {
            groups_.insert(group);
            return ++real_;
        }
        // A heading before any channel of its group announces nothing we show.
        if (!groups_.count(group)) return std::nullopt;
        return real_;
    }

private:
    int64_t real_ = 0;
    Set groups_; // groups that already hold a real channel
};

} // namespace ondrel
