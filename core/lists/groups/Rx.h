#pragma once

#include "core/text/Regex.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel {

// A group-decoding pattern, compiled once. Every "\s" in it stands for the six ASCII white-space
// characters only, so a no-break space in a title never counts as a separator gap.
class Rx {
public:
    // One match over a UTF-16 text, with ranges in code units.
    struct M {
        std::u16string ns;
        std::vector<std::pair<size_t, size_t>> res; // npos for a group that took no part
        // The group's text; empty for a group that took no part.
        std::u16string group(size_t n) const;
        std::string groupUtf8(size_t n) const;
        size_t start() const { return res[0].first; }
        size_t end() const { return res[0].second; }
        // The searched text with the whole match cut out.
        std::u16string without() const;
    };

    explicit Rx(std::string_view pattern, unsigned flags = text::Regex::None);

    std::optional<M> first(std::u16string_view s) const;
    std::optional<M> first(std::string_view s) const;
    std::vector<M> all(std::u16string_view s) const;
    bool found(std::u16string_view s) const;

private:
    text::Regex re_;
};

} // namespace ondrel
