#include "core/search/SearchService.h"

#include "core/base/CpuCount.h"
#include "core/catalog/CatalogListInput.h"
#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/lists/index/LI.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/lists/naming/LangPrefix.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/search/SearchRules.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <future>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ondrel {

namespace {

constexpr int64_t kDaySec = 86'400;

// A failed read leaves its section empty; the search itself still answers.
template <class Read>
auto orEmpty(Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& error) {
        trace::log(std::string("search: read failed: ") + error.what());
        return {};
    }
}

// The category titles of a section in provider order and those visible in the search.
struct Categories {
    std::vector<ListRegions::Category> pairs;
    std::set<std::string> visible;
    std::vector<std::optional<std::string>> titles;
};

Categories categories(CatalogStore& store, CatalogKind kind, int64_t pl,
                      const SearchService::Hidden& hidden) {
    Categories out;
    for (const CatalogStore::GroupCount& group : orEmpty([&] { return store.catalogCategories(kind, pl); })) {
        out.titles.push_back(group.grp);
        if (!group.grp) continue;
        out.pairs.emplace_back(*group.grp, *group.grp);
        if (group.cnt > 0 && hidden.count(*group.grp) == 0) out.visible.insert(*group.grp);
    }
    return out;
}

// The group identities come from the process's list index, which a start without a catalog
// sync has not built for the playlist yet: it is built here from the catalog and waited for.
void ensureListIndex(CatalogStore& store, int64_t pl) {
    ListIndexHolder& holder = LI::holder();
    if (holder.current()->playlistId() == pl) return;
    holder.load(catalogListInput(store, pl), pl, std::nullopt);
    holder.drain();
}

} // namespace

SearchService::SearchService(CatalogStore& store, EpgStore& epg, ChannelRead read)
    : store_(store)
    , epg_(epg)
    , read_(read ? std::move(read) : ChannelRead([&store](int64_t pl) { return store.channelsAll(pl); })) {}

SearchService::ChannelList SearchService::channels(int64_t pl) {
    // Held across the read, so a second task waits for the first instead of reading again.
    std::lock_guard<std::mutex> guard(lock_);
    if (auto it = index_.find(pl); it != index_.end()) return it->second;
    std::vector<Channel> all;
    try {
        all = read_(pl);
    } catch (const std::exception& error) {
        trace::log(std::string("search: channel read failed: ") + error.what());
        // Not kept: the next search reads again instead of finding nothing for the service's life.
        return std::make_shared<const std::vector<IndexedChannel>>();
    }
    auto list = std::make_shared<std::vector<IndexedChannel>>();
    list->reserve(all.size());
    for (Channel& channel : all) {
        if (channel.isSeparator) continue;
        std::string norm = SearchNorm::normalize(channel.name);
        list->emplace_back(std::move(channel), std::move(norm));
    }
    ChannelList stored = std::move(list);
    index_.emplace(pl, stored);
    return stored;
}

std::vector<Channel> SearchService::searchLive(int64_t pl, const std::string& q, const Hidden& hiddenGroups,
                                               const Hidden& hiddenChannels,
                                               const std::optional<std::string>& group) {
    return walkLive(*channels(pl), q, hiddenGroups, hiddenChannels, group);
}

std::vector<Channel> SearchService::walkLive(const std::vector<IndexedChannel>& list, const std::string& q,
                                             const Hidden& hiddenGroups, const Hidden& hiddenChannels,
                                             const std::optional<std::string>& group) {
    std::vector<Channel> kept;
    for (const auto& [channel, norm] : list) {
        if (norm.find(q) == std::string::npos) continue;
        if (group && channel.grp != group) continue;
        if (channel.adult || LI::adultGrp(channel.grp)) continue;
        if (channel.grp && hiddenGroups.count(*channel.grp) > 0) continue;
        if (hiddenChannels.count(channel.id) > 0) continue;
        kept.push_back(channel);
        if (kept.size() == static_cast<size_t>(SearchRules::limit)) break;
    }
    return kept;
}

std::shared_ptr<const SearchService::ArchiveChannels>
SearchService::archiveChannels(int64_t pl, const std::vector<IndexedChannel>& list, const Hidden& hiddenLive,
                               const Hidden& hiddenChannels) {
    // Whether a group is adult comes from the process's list index, so the channels made are
    // kept only while that index and the hidden sets stay the same; the channel list itself is
    // the service's for its life.
    const ListIndex::Ptr listIndex = LI::holder().current();
    {
        std::lock_guard<std::mutex> guard(archiveLock_);
        const ArchiveMemo& memo = archiveMemo_;
        if (memo.channels && memo.pl == pl && memo.listIndex.lock() == listIndex &&
            memo.hiddenLive == hiddenLive && memo.hiddenChannels == hiddenChannels)
            return memo.channels;
    }
    // The archive channels come from the index, the same rows the catalog's archive read gives
    // while the catalog is unchanged, and the service is made anew for each catalog version.
    // Reading them again on every search cost more than the rest of it.
    auto made = std::make_shared<ArchiveChannels>();
    // Whether a group is adult or hidden, asked once per group title.
    std::unordered_map<std::string_view, bool> droppedGroups;
    const auto dropped = [&](const std::string& group) {
        const auto [it, fresh] = droppedGroups.emplace(group, false);
        if (fresh) it->second = LI::adultGrp(group) || hiddenLive.count(group) > 0;
        return it->second;
    };
    for (const auto& entry : list) {
        const Channel& channel = entry.first;
        if (!channel.archiveSid || !channel.epgChannelId || channel.adult) continue;
        if (channel.grp && dropped(*channel.grp)) continue;
        if (hiddenChannels.count(channel.id) > 0) continue;
        // The lowest-numbered visible copy stands for its guide channel.
        if (made->byGuide.emplace(*channel.epgChannelId, &channel).second)
            made->guideIds.push_back(*channel.epgChannelId);
    }
    std::shared_ptr<const ArchiveChannels> channels = std::move(made);
    std::lock_guard<std::mutex> guard(archiveLock_);
    archiveMemo_ = ArchiveMemo{pl, listIndex, hiddenLive, hiddenChannels, channels};
    return channels;
}

std::vector<ArchiveHit> SearchService::searchArchive(int64_t pl, const std::vector<IndexedChannel>& list,
                                                     const std::string& q, const Hidden& hiddenLive,
                                                     const Hidden& hiddenChannels, int64_t nowSec) {
    const std::shared_ptr<const ArchiveChannels> channels =
        archiveChannels(pl, list, hiddenLive, hiddenChannels);
    const auto& byGuide = channels->byGuide;
    const std::vector<std::string>& guideIds = channels->guideIds;
    if (byGuide.empty()) return {};
    const std::vector<EpgEvent> events = orEmpty([&] {
        return epg_.searchEnded(q, nowSec, SearchRules::archiveDays, SearchRules::programmeRowCap, guideIds);
    });
    std::vector<ArchiveHit> hits;
    std::unordered_set<std::string> seen;
    for (const EpgEvent& event : events) {
        const auto it = byGuide.find(event.epgChannelId);
        if (it == byGuide.end()) continue;
        // Only the lowest-numbered copy is asked, even when another keeps its archive longer.
        const Channel& channel = *it->second;
        if (!channel.archiveSid || nowSec < event.endSec) continue;
        if (channel.archiveDays > 0 && event.startSec < nowSec - channel.archiveDays * kDaySec) continue;
        if (event.startSec >= event.endSec || event.title.empty()) continue;
        if (!seen.insert(event.epgChannelId + "|" + std::to_string(event.startSec)).second) continue;
        hits.push_back(ArchiveHit{event, channel});
        if (hits.size() == static_cast<size_t>(SearchRules::limit)) break;
    }
    return hits;
}

std::optional<SearchGroups> SearchService::run(const std::string& query, int64_t pl, const Hidden& hiddenLive,
                                               const Hidden& hiddenFilm, const Hidden& hiddenSeries,
                                               const Hidden& hiddenChannels, int64_t nowSec,
                                               const std::optional<SearchGroupScope>& scope) {
    const std::optional<std::string> q = SearchRules::query(query);
    if (!q) return std::nullopt;
    const size_t limit = SearchRules::limit;
    const auto catalog = [&](CatalogKind kind, const Hidden& hidden,
                             const std::optional<std::string>& category) {
        return orEmpty([&] { return store_.searchCatalog(kind, pl, *q, hidden, category, limit); });
    };
    SearchGroups groups;
    if (scope) {
        switch (scope->kind) {
        case SearchGroupScope::Kind::live:
            groups.live = searchLive(pl, *q, hiddenLive, hiddenChannels, scope->name);
            break;
        case SearchGroupScope::Kind::films:
            groups.films = catalog(CatalogKind::vod, hiddenFilm, scope->name);
            break;
        case SearchGroupScope::Kind::series:
            groups.series = catalog(CatalogKind::series, hiddenSeries, scope->name);
            break;
        }
        return groups;
    }
    // The reads are independent and each runs on its own reader of the pools, the live walk
    // here meanwhile; with one CPU each runs in turn when its answer is taken. The futures are
    // waited for before anything they use ends.
    const std::launch policy = usableCpus() > 1 ? std::launch::async : std::launch::deferred;
    auto films = std::async(policy, [&] { return catalog(CatalogKind::vod, hiddenFilm, std::nullopt); });
    auto series =
        std::async(policy, [&] { return catalog(CatalogKind::series, hiddenSeries, std::nullopt); });
    // One read of the index serves the live walk and the archive, so one search reads once.
    const ChannelList list = channels(pl);
    auto archive =
        std::async(policy, [&] { return searchArchive(pl, *list, *q, hiddenLive, hiddenChannels, nowSec); });
    groups.live = walkLive(*list, *q, hiddenLive, hiddenChannels, std::nullopt);
    groups.films = films.get();
    groups.series = series.get();
    groups.archive = archive.get();
    return groups;
}

ListRegions SearchService::regions(int64_t pl, const Hidden& hiddenFilm, const Hidden& hiddenSeries) {
    ensureListIndex(store_, pl);
    std::vector<std::optional<std::string>> live;
    std::unordered_set<std::string> seen;
    for (const auto& entry : *channels(pl))
        if (entry.first.grp && seen.insert(*entry.first.grp).second) live.push_back(entry.first.grp);
    const Categories films = categories(store_, CatalogKind::vod, pl, hiddenFilm);
    const Categories series = categories(store_, CatalogKind::series, pl, hiddenSeries);
    return ListRegions::build(live, films.pairs, films.visible, series.pairs, series.visible);
}

std::vector<std::string> SearchService::languages(int64_t pl) {
    std::set<std::string> codes;
    for (const auto& entry : *channels(pl))
        codes.insert(SearchRules::channelLang(entry.first));
    for (const CatalogKind kind : {CatalogKind::vod, CatalogKind::series})
        for (const std::optional<std::string>& title : categories(store_, kind, pl, {}).titles)
            codes.insert(LangPrefix::langOf(title ? std::optional<std::string_view>(*title) : std::nullopt));
    codes.erase(std::string());
    return {codes.begin(), codes.end()};
}

} // namespace ondrel
