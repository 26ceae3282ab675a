#pragma once

#include "core/lists/order/ListSortSpoken.h"
#include "core/records/Channel.h"
#include "core/search/SearchGroupScope.h"
#include "core/search/SearchGroups.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ondrel {

class CatalogStore;
class EpgStore;

// Answers one query over one playlist: live channels, films, series and replayable ended
// programmes. The channels of a playlist are read and normalised once per service; films,
// series and programmes are read anew on every search. Shared by any number of threads.
class SearchService {
public:
    using Hidden = std::set<std::string>;
    using IndexedChannel = std::pair<Channel, std::string>; // the channel, its normalised name
    using ChannelList = std::shared_ptr<const std::vector<IndexedChannel>>;
    // Every channel of a playlist in number order; throws the database error.
    using ChannelRead = std::function<std::vector<Channel>(int64_t playlistId)>;

    // Without a channel read the store's full channel list is used.
    SearchService(CatalogStore& store, EpgStore& epg, ChannelRead read = {});

    // Nothing when the query is too short; never throws (a failed read empties its section).
    std::optional<SearchGroups> run(const std::string& query, int64_t pl, const Hidden& hiddenLive,
                                    const Hidden& hiddenFilm, const Hidden& hiddenSeries,
                                    const Hidden& hiddenChannels, int64_t nowSec,
                                    const std::optional<SearchGroupScope>& scope);
    // q is already normalised; at most the section limit, in channel-number order.
    std::vector<Channel> searchLive(int64_t pl, const std::string& q, const Hidden& hiddenGroups,
                                    const Hidden& hiddenChannels, const std::optional<std::string>& group);
    // Builds the process's list index for the playlist first when it holds another one; never
    // call it on the list index queue.
    ListRegions regions(int64_t pl, const Hidden& hiddenFilm, const Hidden& hiddenSeries);
    std::vector<std::string> languages(int64_t pl);

private:
    // Fills and reads the index under the lock, so a second caller waits for the first read.
    ChannelList channels(int64_t pl);
    static std::vector<Channel> walkLive(const std::vector<IndexedChannel>& list, const std::string& q,
                                         const Hidden& hiddenGroups, const Hidden& hiddenChannels,
                                         const std::optional<std::string>& group);
    // The visible archive channels of a playlist: the lowest-numbered copy of each guide channel.
    struct ArchiveChannels {
        std::unordered_map<std::string_view, const Channel*> byGuide; // views into the index
        std::vector<std::string> guideIds;
    };
    // The last archive channels made, with what they were made from.
    struct ArchiveMemo {
        int64_t pl = 0;
        std::weak_ptr<const void> listIndex; // whose adult groups were asked
        Hidden hiddenLive;
        Hidden hiddenChannels;
        std::shared_ptr<const ArchiveChannels> channels;
    };
    std::shared_ptr<const ArchiveChannels> archiveChannels(int64_t pl,
                                                           const std::vector<IndexedChannel>& list,
                                                           const Hidden& hiddenLive,
                                                           const Hidden& hiddenChannels);
    // The archive channels are those of the index; the programmes are read anew.
    std::vector<ArchiveHit> searchArchive(int64_t pl, const std::vector<IndexedChannel>& list,
                                          const std::string& q, const Hidden& hiddenLive,
                                          const Hidden& hiddenChannels, int64_t nowSec);

    CatalogStore& store_;
    EpgStore& epg_;
    ChannelRead read_;
    std::mutex lock_;
    std::map<int64_t, ChannelList> index_;
    std::mutex archiveLock_;
    ArchiveMemo archiveMemo_;
};

} // namespace ondrel
