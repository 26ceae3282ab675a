#pragma once

#include "core/lists/groups/GroupIdentity.h"
#include "core/lists/groups/GroupTable.h"
#include "core/lists/groups/TvGroupLabels.h"
#include "core/records/Channel.h"
#include "core/records/VodSeries.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class ListIndexHolder;

// The one door to groups and live channels: answers from the current list index when it knows
// the group or channel (and was decoded with the current learned hints), else from a bounded
// memo, else computed on the fly by the same rules. Callers never wait for a build.
struct LI {
    // Each memo map is emptied completely before an entry is added beyond this many.
    static constexpr size_t memoLimit = 60000;

    static ListIndexHolder& holder();

    // Adult tests.
    static bool adultGrp(const std::optional<std::string>& title);
    static bool adultCh(const Channel& channel);
    static bool adultVod(const Vod& vod);
    static bool adultSeries(const Series& series);

    // Groups; a negative section means any section.
    static std::optional<GroupIdentity> identity(int section, const std::optional<std::string>& title);
    // From the index only (section 0 to 2): nothing for a title it does not know.
    static std::optional<GroupIdentity> identityIndexed(int section, const std::optional<std::string>& title);
    static std::optional<std::string> regionCode(int section, const std::optional<std::string>& title);
    static TvGroupLabels::Lbl lbl(int section, const std::string& title, bool plain);
    static TvGroupLabels::Lbl lblOfCat(int section, const std::string& raw, const std::string& displayName,
                                       bool plain);
    static std::optional<std::string> displayCode(const std::string& title);
    static bool badgesHidden(int section, const std::vector<std::string>& titles);
    static std::string cardChip(int section, const std::optional<std::string>& title);
    // Serial number of the current index: changes with every newly published index.
    static uint64_t indexIdentity();

    // Live channels.
    static std::string cleanName(const Channel& channel);
    static std::string displayName(const Channel& channel, bool tv);
    static std::string normName(const Channel& channel);
    static std::string variantKey(const Channel& channel);
    // Alphabetical order from the layer's ranks, adult channels last; nothing when fewer than two
    // channels or any channel is not in the layer.
    static std::optional<std::vector<Channel>> sortLive(const std::vector<Channel>& channels, bool desc,
                                                        const std::optional<std::string>& lang);

    // Entries of the two memo maps (for their tests).
    static size_t adultMemoSize();
    static size_t groupMemoSize();

private:
    static GroupTable::Ptr group(int section, const std::string& title);
};

} // namespace ondrel
