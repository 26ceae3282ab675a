#pragma once

#include "core/lists/groups/GroupCountry.h"
#include "core/records/Channel.h"
#include "core/vod/VodSort.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

class Preferences;

// Everything a show of the live list needs besides its channels: the group titles in display
// order, their label codes, the hidden sets, the country index and the playlist's stored
// choices. Pure work on values and preferences, so it runs off the main thread.
struct ListLayout {
    std::vector<std::string> titles{};
    std::unordered_map<std::string, std::string> groupCodes{};
    std::set<std::string> hiddenGroups{};
    std::set<std::string> hiddenChannels{};
    GroupCountry::Index countryIndex{};
    // Read only with an active playlist.
    std::optional<VodSort> liveSort{};
    std::optional<bool> countryOn{};
    std::optional<std::string> countrySel{};

    // The sorts the live list offers; another stored sort reads as std.
    static constexpr VodSort kLiveSortModes[] = {VodSort::standard, VodSort::az, VodSort::za};

    // Group titles of the catalog's group counts, the absent title left out.
    template <class Counts>
    static std::vector<std::string> catalogTitles(const Counts& counts) {
        std::vector<std::string> titles;
        titles.reserve(counts.size());
        for (const auto& count : counts)
            if (count.grp) titles.push_back(*count.grp);
        return titles;
    }
    // The titles the catalog's group counts give for these channels (separators and the absent
    // title left out, each group placed by its smallest category order, then its smallest
    // number), worked out from the rows instead of a second pass over the table.
    static std::vector<std::string> groupTitles(const std::vector<Channel>& channels);
    // Distinct group titles of the channels in order of first appearance, separators and
    // channels without group left out.
    static std::vector<std::string> channelTitles(const std::vector<Channel>& channels);

    static ListLayout make(std::vector<std::string> titles, std::optional<int64_t> playlistId,
                           const Preferences& prefs);

    // A preference text holding a JSON array of texts; absent for anything else.
    static std::optional<std::vector<std::string>> textArray(const Preferences& prefs,
                                                             const std::string& key);

    static std::string orderKey(int64_t playlistId);
    static std::string sortKey(int64_t playlistId);
    static std::string hiddenGroupsKey(int64_t playlistId);
    static std::string hiddenChannelsKey(int64_t playlistId);
};

} // namespace ondrel
