/*
 * Gives search tests a catalog and a guide on disk and short ways to fill and query them. A test
 * writes its rows, calls run() with a service built on the two stores, and turns the result into
 * plain ids or numbers to compare. Programme times are counted back from kNow, which run() passes
 * on as the current time. Channels should be written before a service's first search, because a
 * service keeps the channel list it has read.
 */
#pragma once

#include "core/catalog/CatalogStore.h"
#include "core/guide/EpgStore.h"
#include "core/lists/index/ListIndexHolder.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/search/SearchService.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {

// A catalog and a guide in a temporary folder, with writers for the rows a search reads.
class SearchFixture : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1'738'600'000;
    static constexpr int64_t kDay = 86'400;

    SearchFixture()
        : store(std::make_unique<CatalogStore>(dir.path(), clock))
        , epg(std::make_unique<EpgStore>(dir / EpgStore::fileName)) {}
    // A destructor's body runs before the members are destroyed, so the shared holder is drained
    // while both stores and their folder still exist.
    ~SearchFixture() override { ListIndexHolder::shared().drain(); }

    // Tests fill these fields by position, so a new field belongs at the end; put in the middle,
    // it would shift the values of existing rows.
    struct Live {
        int64_t num;
        std::string name;
        std::optional<std::string> group = "News";
        std::optional<std::string> guide = std::nullopt;
        int64_t archiveDays = -1; // with a guide id the channel has an archive
        bool adult = false;
        int64_t playlistId = 1;
        bool separator = false;
        bool archive = true; // with a guide id: whether the channel has a catch-up stream id
    };
    // Playlist 1 and number 4 give "1:live:4". The playlist part keeps the same number in two
    // playlists apart.
    static std::string liveId(int64_t playlistId, int64_t num) {
        return std::to_string(playlistId) + ":live:" + std::to_string(num);
    }
    void live(const std::vector<Live>& rows) {
        // archiveSid is set only if the row has a guide id and archive is true. A row without a
        // guide id therefore gets no archive, whatever archiveDays says.
        store->pool().write([&](db::Connection& c) {
            for (const Live& l : rows)
                Channel{.id = liveId(l.playlistId, l.num),
                        .playlistId = l.playlistId,
                        .num = l.num,
                        .name = l.name,
                        .grp = l.group,
                        .streamUrl = "http://h/live/u/p/" + std::to_string(l.num) + ".ts",
                        .epgChannelId = l.guide,
                        .archiveSid = l.guide && l.archive ? std::optional<std::string>(std::to_string(l.num))
                                                           : std::nullopt,
                        .isSeparator = l.separator,
                        .archiveDays = l.archiveDays,
                        .adult = l.adult}
                    .insert(c);
        });
    }

    // Shared by films and series. The id is stored as given, without the playlist in it, unlike
    // the ids of live rows.
    struct Item {
        std::string id;
        int64_t num;
        std::string name;
        std::optional<std::string> category = "Drama";
        int64_t added = 0;
        std::string cardKey = "";
        bool adult = false;
        int64_t playlistId = 1;
    };
    void films(const std::vector<Item>& rows) {
        // nameNorm is derived from the name here, so a test cannot write a row whose name and
        // searchable form disagree.
        store->pool().write([&](db::Connection& c) {
            for (const Item& f : rows)
                Vod{.id = f.id,
                    .playlistId = f.playlistId,
                    .num = f.num,
                    .name = f.name,
                    .nameNorm = SearchNorm::normalize(f.name),
                    .category = f.category,
                    .streamUrl = "http://h/movie/u/p/" + f.id + ".mp4",
                    .added = f.added,
                    .cardKey = f.cardKey,
                    .adult = f.adult}
                    .insert(c);
        });
    }
    void series(const std::vector<Item>& rows) {
        store->pool().write([&](db::Connection& c) {
            for (const Item& s : rows)
                Series{.id = s.id,
                       .playlistId = s.playlistId,
                       .num = s.num,
                       .name = s.name,
                       .nameNorm = SearchNorm::normalize(s.name),
                       .category = s.category,
                       .added = s.added,
                       .cardKey = s.cardKey,
                       .adult = s.adult}
                    .insert(c);
        });
    }

    void programmes(const std::vector<EpgEvent>& events) {
        // The set is new for each call, so nothing seen in one batch affects the next.
        std::unordered_set<std::string> seen;
        epg->writeBatch(events, seen);
    }
    static EpgEvent programme(std::string guide, int64_t start, int64_t end, std::string title) {
        // The normal form is taken before title is moved. Initializers run in order, so
        // normalizing at titleNorm would read a string already moved from.
        const std::string norm = SearchNorm::normalize(title);
        return EpgEvent{.epgChannelId = std::move(guide),
                        .startSec = start,
                        .endSec = end,
                        .title = std::move(title),
                        .titleNorm = norm};
    }

    // Searches playlist 1. The hidden sets are ordered differently from the service's own
    // parameters: hiddenChannels comes before hiddenFilm here but after it there, and the set
    // between those two is passed empty. The sets share one type, so swapping two of them would
    // still compile.
    std::optional<SearchGroups> run(SearchService& service, const std::string& query,
                                    const std::optional<SearchGroupScope>& scope = std::nullopt,
                                    const SearchService::Hidden& hiddenLive = {},
                                    const SearchService::Hidden& hiddenChannels = {},
                                    const SearchService::Hidden& hiddenFilm = {}) {
        return service.run(query, 1, hiddenLive, hiddenFilm, {}, hiddenChannels, kNow, scope);
    }

    // This helper and the two after it keep the order of the results, so a comparison checks the
    // ranking as well as the members.
    static std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
        std::vector<std::string> out;
        for (const CatalogItem& i : items)
            out.push_back(i.id);
        return out;
    }
    static std::vector<int64_t> nums(const std::vector<Channel>& channels) {
        std::vector<int64_t> out;
        for (const Channel& c : channels)
            out.push_back(c.num);
        return out;
    }
    static std::vector<std::string> hitIds(const std::vector<ArchiveHit>& hits) {
        std::vector<std::string> out;
        for (const ArchiveHit& h : hits)
            out.push_back(h.id());
        return out;
    }

    // Members are built in the order of declaration, so dir and clock must stand before the stores
    // whose constructors use them. On teardown the stores go first and the folder last.
    TempDir dir;
    ManualClock clock;
    std::unique_ptr<CatalogStore> store;
    std::unique_ptr<EpgStore> epg;
};

} // namespace ondrel::test
