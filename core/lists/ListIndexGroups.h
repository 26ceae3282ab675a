#pragma once

#include "lists/TvGroupLabels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ondrel {

// Section numbers of the index: live channels, film and series categories.
namespace ListSection {
inline constexpr int live = 0;
inline constexpr int film = 1;
inline constexpr int serie = 2;
} // namespace ListSection

// One decoded group of the index. Label, chip and display code come from the group label for
// now; the identity claims join here once the identity rules decode groups.
struct ListGroup {
    int section = 0;
    std::string id;
    std::string raw;
    int order = -1;
    std::string clean;
    std::string cleanGroup;
    TvGroupLabels::Lbl lbl;
    std::optional<std::string> prefix;
    std::string chip;
    bool adult = false;

    std::optional<std::string> displayCode() const { return lbl.code; }

    // One group of a raw title (live: id is the raw title).
    static std::shared_ptr<const ListGroup> decode(int section, const std::string& id, const std::string& raw,
                                                   int order);
};

// The decoded groups of one playlist's three sections, immutable once built.
class ListIndexGroups {
public:
    using Pair = std::pair<std::string, std::string>;
    using Ptr = std::shared_ptr<const ListGroup>;

    // Live titles in channel order (one per channel, absent ones included); film and series
    // categories as (id, name) in provider order.
    static std::shared_ptr<const ListIndexGroups> build(const std::vector<std::optional<std::string>>& live,
                                                        const std::vector<Pair>& films,
                                                        const std::vector<Pair>& series);
    static const std::shared_ptr<const ListIndexGroups>& empty();

    // Section 0 to 2.
    Ptr group(int section, const std::optional<std::string>& key) const;
    const std::vector<Ptr>& groups(int section) const { return ordered_[static_cast<size_t>(section)]; }
    Ptr byRaw(const std::string& raw) const;
    size_t count() const { return byRaw_.size(); }
    std::optional<std::string> liveDisplayCode(const std::string& raw) const;
    // Per section: code badges are hidden when some but too few groups carry a code.
    const std::array<bool, 3>& badgesHidden() const { return badgesHidden_; }
    int64_t hintsVersion() const { return hintsVersion_; }

    // Least number of coded labels for badges to show among n labels.
    static size_t badgeThreshold(size_t n);

private:
    int64_t hintsVersion_ = -1;
    std::array<std::unordered_map<std::string, Ptr>, 3> bySection_;
    std::array<std::vector<Ptr>, 3> ordered_;
    std::unordered_map<std::string, Ptr> byRaw_;
    std::array<bool, 3> badgesHidden_{};
};

} // namespace ondrel
