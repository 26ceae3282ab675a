#pragma once

#include "core/lists/groups/GroupIdentity.h"
#include "core/lists/groups/TvGroupLabels.h"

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

// Section numbers wherever a section is passed.
namespace Section {
inline constexpr int live = 0;
inline constexpr int film = 1;
inline constexpr int serie = 2;
} // namespace Section

// One group decoded once: label, identity, prefix, chip and adult flag.
struct GroupInfo {
    int section = 0;
    std::string id;
    std::string raw;
    int order = -1;
    std::string clean;
    std::string cleanGroup;
    GroupIdentity identity;
    TvGroupLabels::Lbl lbl;
    std::optional<std::string> prefix;
    std::string chip;
    bool adult = false;
    // What the live channels told when it was decoded; none for film and series categories.
    std::optional<GroupEv> evidence;
    bool operator==(const GroupInfo&) const = default;

    std::optional<std::string> displayCode() const { return identity.badge; }

    static std::shared_ptr<const GroupInfo> make(int section, const std::string& id, const std::string& raw,
                                                 int order, const SectionCtx& ctx,
                                                 const std::optional<GroupEv>& ev);
};

// Every group of a playlist's three sections, immutable once built.
class GroupTable {
public:
    using Pair = std::pair<std::string, std::string>;
    using Ptr = std::shared_ptr<const GroupInfo>;

    // Live titles in channel order (one per channel); film and series categories as (id, name).
    // A group that `previous` decoded from the same inputs (key, title, position, section
    // context, evidence and hints) is taken from it instead of being decoded again.
    static std::shared_ptr<const GroupTable> build(const std::vector<std::optional<std::string>>& live,
                                                   const std::vector<Pair>& films,
                                                   const std::vector<Pair>& series,
                                                   const std::unordered_map<std::string, GroupEv>& evidence,
                                                   const GroupTable* previous = nullptr);
    static const std::shared_ptr<const GroupTable>& empty();

    // Section 0 to 2.
    Ptr group(int section, const std::optional<std::string>& key) const;
    const std::vector<Ptr>& groups(int section) const;
    Ptr byRaw(const std::string& raw) const;
    size_t count() const { return byRawMap_.size(); }
    std::optional<std::string> liveDisplayCode(const std::string& raw) const;
    // Whether code badges are hidden per section: only a few groups of the section carry one.
    const std::array<bool, 3>& badgesHidden() const { return badgesHidden_; }
    int64_t hintsVersion() const { return hintsVersion_; }

private:
    int64_t hintsVersion_ = -1;
    std::array<SectionCtx, 3> contexts_{};
    std::array<std::unordered_map<std::string, Ptr>, 3> bySection_;
    std::array<std::vector<Ptr>, 3> ordered_;
    std::unordered_map<std::string, Ptr> byRawMap_;
    std::array<bool, 3> badgesHidden_{false, false, false};
};

} // namespace ondrel
