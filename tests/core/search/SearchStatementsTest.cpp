#include "SearchFixture.h"

#include <algorithm>
#include <nlohmann/json.hpp>

// The search's faster reads against the plain statements they replace, on fixtures where they
// could part: the cap of 600 cards, copies under one card, equal added times, accents, case,
// the Turkish dotted and dotless i, wildcards, programmes starting together on several
// channels and the edges of the replayable window.
namespace ondrel::test {
namespace {

class SearchStatementsTest : public SearchFixture {
protected:
    SearchService service{*store, *epg};

    std::vector<std::string> itemIds(const std::string& sql, const std::string& pattern,
                                     const std::optional<std::string>& category) {
        return store->pool().read([&](db::Connection& c) {
            std::vector<std::string> out;
            const auto add = [&](const db::Row& row) { out.push_back(row.text("id")); };
            if (category)
                c.query(sql, add, int64_t{1}, pattern, *category);
            else
                c.query(sql, add, int64_t{1}, pattern);
            return out;
        });
    }

    std::vector<EpgEvent> events(const char* sql, const std::string& pattern, int64_t limit,
                                 const std::vector<std::string>& guides) {
        return epg->pool().read([&](db::Connection& c) {
            std::vector<EpgEvent> out;
            c.query(
                sql, [&](const db::Row& row) { out.push_back(EpgEvent::fromRow(row)); }, pattern, kNow,
                kNow - 4 * kDay, nlohmann::json(guides).dump(), limit);
            return out;
        });
    }

    static const std::vector<std::string>& patterns() {
        static const std::vector<std::string> list = {"%kino%",  "%k_no%",     "%%",         "%izmir%",
                                                      "%i̇zmir%", "%ıstanbul%", "%istanbul%", "%MUZIK%",
                                                      "%muzik%", "%mu_ik%",    "%m%k%",      "%zzz%"};
        return list;
    }
};

TEST_F(SearchStatementsTest, TheCardSearchGivesThePlainStatementsRowsInTheirOrder) {
    std::vector<Item> rows;
    const std::vector<std::string> names = {"Kino",       "KINO",       "Kinó",          "kino ",
                                            "İzmir Kino", "Izmir kino", "ıstanbul Kino", "Istanbul kino",
                                            "Müzik Kino", "MUZIK kino"};
    int64_t num = 1;
    // 700 cards: more than the cap, many of one added time, so the cut falls among equals.
    for (int card = 0; card < 700; ++card) {
        const std::string name = names[static_cast<size_t>(card) % names.size()] + " " + std::to_string(card);
        const std::string key = card % 3 == 0 ? "" : "card " + std::to_string(card);
        const int64_t added = 1000 + card % 7;
        const std::string category = card % 2 ? "Drama" : "Action";
        for (int copy = 0; copy < 1 + card % 3; ++copy, ++num)
            rows.push_back({"1:vod:" + std::to_string(num), num, name, category, added - copy % 2, key});
    }
    // Names without a card key group by their normal form.
    rows.push_back({"1:vod:" + std::to_string(num), num, "Kinó Abend", "Drama", 2000});
    rows.push_back({"1:vod:" + std::to_string(num + 1), num + 1, "KINO abend", "Drama", 2001});
    rows.push_back({"2:vod:1", 1, "Kino elsewhere", "Drama", 5000, "", false, 2});
    films(rows);
    for (Item& row : rows)
        row.id.replace(row.id.find("vod"), 3, "series");
    series(rows);
    for (const CatalogKind kind : {CatalogKind::vod, CatalogKind::series})
        for (const std::optional<std::string>& category :
             {std::optional<std::string>(), std::optional<std::string>("Drama")})
            for (const std::string& pattern : patterns()) {
                const std::string q = pattern.substr(1, pattern.size() - 2); // the query inside "%…%"
                const auto plain = itemIds(CatalogStore::searchCatalogStatement(kind, category.has_value()),
                                           pattern, category);
                EXPECT_EQ(ids(store->searchCatalog(kind, 1, q, {}, category, 600)), plain) << pattern;
            }
    EXPECT_EQ(
        itemIds(CatalogStore::searchCatalogStatement(CatalogKind::vod, false), "%kino%", std::nullopt).size(),
        600u)
        << "the fixture reaches the cap";
}

TEST_F(SearchStatementsTest, TheIndexedGuideWalkGivesThePlainRowsInTheirOrder) {
    std::vector<EpgEvent> all;
    const std::vector<std::string> titles = {"Kino",     "KINO abend", "Kinó",  "İzmir Kino",   "Izmir kino",
                                             "ıstanbul", "Istanbul",   "Müzik", "MUZIK gecesi", "Other"};
    // Several channels start together; the window's edges on both sides.
    for (int channel = 0; channel < 6; ++channel) {
        const std::string guide = "g" + std::to_string(channel);
        for (int slot = 0; slot < 30; ++slot) {
            const int64_t start = kNow - 4 * kDay + slot * 3 * 3600 - (slot == 0 ? channel % 2 : 0);
            all.push_back(
                programme(guide, start, start + 3600, titles[static_cast<size_t>(slot + channel) % 10]));
        }
        all.push_back(programme(guide, kNow - 600, kNow, "Kino ends now"));
        all.push_back(programme(guide, kNow - 600, kNow + 1, "Kino still running"));
    }
    // A stored norm in capitals and one not normalised at all: the matching stays the database's.
    EpgEvent upper = programme("g1", kNow - 7200, kNow - 3600, "MUZIK");
    upper.titleNorm = "MUZIK";
    all.push_back(upper);
    EpgEvent raw = programme("g2", kNow - 7200, kNow - 3600, "İzmir");
    raw.titleNorm = "İzmir";
    all.push_back(raw);
    all.push_back(programme("other", kNow - 5000, kNow - 4000, "Kino elsewhere"));
    programmes(all);
    const std::vector<std::string> guides = {"g0", "g1", "g2", "g3", "g5"};
    for (const std::string& pattern : patterns())
        for (const int64_t limit : {int64_t{3}, int64_t{7}, int64_t{400}}) {
            const auto plain = events(EpgStore::searchEndedStatement, pattern, limit, guides);
            EXPECT_EQ(events(EpgStore::searchEndedIndexedStatement, pattern, limit, guides), plain)
                << pattern << " " << limit;
        }
    EXPECT_EQ(events(EpgStore::searchEndedStatement, "%kino%", 400, guides).front().title, "Kino ends now");
}

// Many guide channels are searched in slices side by side; the slices' rows joined are the
// plain statement's over every channel, equal starts across slices included.
TEST_F(SearchStatementsTest, TheGuideSearchInSlicesGivesThePlainRowsInTheirOrder) {
    std::vector<EpgEvent> all;
    std::vector<std::string> guides;
    for (int channel = 0; channel < 3 * static_cast<int>(EpgStore::searchIdsPerSlice); ++channel) {
        const std::string guide = "g" + std::to_string(channel);
        guides.push_back(guide);
        all.push_back(programme(guide, kNow - 3600, kNow - 1800, channel % 3 ? "Kino" : "KINO nacht"));
        all.push_back(programme(guide, kNow - 4 * kDay + channel % 5, kNow - 4 * kDay + 600, "Kinó"));
        all.push_back(programme(guide, kNow - 600 * (channel % 7), kNow, "Kino ends now"));
    }
    programmes(all);
    std::reverse(guides.begin(), guides.end()); // the order given does not matter
    guides.push_back(guides.front());           // nor a repeated id
    for (const char* q : {"kino", "k_no", "nacht", "zzz"})
        for (const int64_t limit : {int64_t{5}, int64_t{400}, int64_t{5000}, int64_t{-1}})
            EXPECT_EQ(epg->searchEnded(q, kNow, 4, limit, guides),
                      events(EpgStore::searchEndedStatement, "%" + std::string(q) + "%", limit, guides))
                << q << " " << limit;
}

TEST_F(SearchStatementsTest, DuringAnImportTheGuideSearchAnswersTheSame) {
    std::vector<EpgEvent> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(programme("g" + std::to_string(i % 3), kNow - (i + 1) * 3600, kNow - i * 3600,
                                "Quiz " + std::to_string(i)));
    programmes(all);
    const auto before = epg->searchEnded("quiz", kNow, 4, 25, {"g0", "g2"});
    ASSERT_EQ(before.size(), 25u);
    EpgStore::BulkLoad load(*epg); // the search index is gone until the load ends
    EXPECT_EQ(epg->searchEnded("quiz", kNow, 4, 25, {"g0", "g2"}), before);
    load.finish();
    EXPECT_EQ(epg->searchEnded("quiz", kNow, 4, 25, {"g0", "g2"}), before);
}

TEST_F(SearchStatementsTest, AnOlderGuideFileGainsTheSearchIndexAndKeepsItsProgrammes) {
    programmes({programme("g1", kNow - 500, kNow - 100, "Kino show")});
    epg->pool().write([](db::Connection& c) { c.exec("DROP INDEX index_epg_event_search"); });
    epg.reset();
    EpgStore again(dir / EpgStore::fileName);
    const bool hasIndex = again.pool().read([](db::Connection& c) {
        return c.scalarInt("SELECT 1 FROM sqlite_master WHERE name = 'index_epg_event_search'").has_value();
    });
    EXPECT_TRUE(hasIndex);
    EXPECT_EQ(again.searchEnded("kino", kNow, 4, 400, {"g1"}).size(), 1u);
}

// The archive channels now come from the service's channel index: each hit names the channel
// the catalog's own archive read puts first for that guide channel.
TEST_F(SearchStatementsTest, ArchiveHitsNameTheChannelsTheCatalogsArchiveReadGives) {
    live({
        {1, "Hidden first", "Hidden", "g1", 7},
        {2, "Visible second", "News", "g1", 7},
        {3, "Adult first", "News", "g2", 7, true},
        {4, "Adult group", "XXX Adult", "g2", 7},
        {5, "Visible third", "News", "g2", 7},
        {6, "Separator", "News", "g3", 7, false, 1, true},
        {7, "Hidden id", "News", "g4", 7},
        {8, "Kept", std::nullopt, "g4", 7},
        {9, "No archive", "News"},
        {10, "Guide without archive", "News", "g5", 7, false, 1, false, false},
    });
    std::vector<EpgEvent> all;
    int64_t start = kNow - 3600;
    for (const std::string guide : {"g1", "g2", "g3", "g4", "g5"})
        all.push_back(programme(guide, start -= 100, kNow - 1800, "Kino " + guide));
    programmes(all);
    const SearchService::Hidden hiddenGroups = {"Hidden"};
    const SearchService::Hidden hiddenChannels = {liveId(1, 7)};
    const auto groups = run(service, "kino", std::nullopt, hiddenGroups, hiddenChannels);
    ASSERT_TRUE(groups);
    const auto byGuide = store->archiveChannels(1, hiddenGroups, hiddenChannels);
    ASSERT_EQ(groups->archive.size(), byGuide.size());
    for (const ArchiveHit& hit : groups->archive)
        EXPECT_EQ(hit.channel, byGuide.at(hit.event.epgChannelId).front()) << hit.id();
    EXPECT_EQ(hitIds(groups->archive),
              (std::vector<std::string>{liveId(1, 2) + "|" + std::to_string(kNow - 3700),
                                        liveId(1, 5) + "|" + std::to_string(kNow - 3800),
                                        liveId(1, 8) + "|" + std::to_string(kNow - 4000)}));
}

// The film and series search walks newest first and stops at its 600th card. It parts from the
// plain statement's choice of copy where numbers or added times lie so far apart that a copy
// added later ranks lower; each such catalog must give the plain statement's rows all the same.
TEST_F(SearchStatementsTest, TheNewestFirstWalkGivesThePlainRowsWhereRankAndAgeDisagree) {
    struct Case {
        const char* name;
        int64_t laterNum;   // the copy added one second later
        int64_t earlierNum; // the older copy
        int64_t added;
    };
    // The later copy of each card ranks lower than the older one in the first four.
    const std::vector<Case> cases = {
        {"numbers just over a million apart", 1'000'002, 1, 1000},
        {"numbers a million apart", 2'500'000, 1'400'000, 1000},
        {"negative number", 5, -2'000'000, 1000},
        {"added beyond the exact range", 3, 1, 9'500'000'000'000},
        {"numbers in range", 999'000, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->pool().write([](db::Connection& conn) { conn.exec("DELETE FROM vod"); });
        std::vector<Item> rows;
        int64_t serial = 0;
        // 650 cards of two copies, beyond the cap, and names that match in part.
        for (int card = 0; card < 650; ++card) {
            const std::string name = (card % 4 ? "Kino " : "Film ") + std::to_string(card);
            const std::string key = card % 5 == 0 ? "" : "card " + std::to_string(card);
            const int64_t added = c.added + card % 9;
            rows.push_back(
                {"1:vod:" + std::to_string(++serial), c.laterNum + card, name, "Drama", added + 1, key});
            rows.push_back(
                {"1:vod:" + std::to_string(++serial), c.earlierNum + card, name, "Drama", added, key});
        }
        films(rows);
        for (const std::string& pattern : patterns()) {
            const std::string q = pattern.substr(1, pattern.size() - 2);
            EXPECT_EQ(
                ids(store->searchCatalog(CatalogKind::vod, 1, q, {}, std::nullopt, 600)),
                itemIds(CatalogStore::searchCatalogStatement(CatalogKind::vod, false), pattern, std::nullopt))
                << pattern;
        }
    }
}

// Without the search index (an import's bulk load) and through it, the guide search over a few
// channels gives the plain statement's rows, equal starts and the window's edges included.
TEST_F(SearchStatementsTest, TheGuideSearchOverFewChannelsGivesThePlainRows) {
    std::vector<EpgEvent> all;
    for (int channel = 0; channel < 5; ++channel) {
        const std::string guide = "g" + std::to_string(channel);
        for (int slot = 0; slot < 20; ++slot) {
            const int64_t start = kNow - 4 * kDay + slot * 5 * 3600;
            all.push_back(programme(guide, start, start + 3600, slot % 3 ? "Kino" : "KINO nacht"));
        }
        all.push_back(programme(guide, kNow - 4 * kDay - 1, kNow - 3 * kDay, "Kino too early"));
        all.push_back(programme(guide, kNow - 600, kNow, "Kino ends now"));
        all.push_back(programme(guide, kNow - 600, kNow + 1, "Kino still running"));
    }
    programmes(all);
    const std::vector<std::string> guides = {"g3", "g0", "g1", "g3"};
    for (const char* q : {"kino", "k_no", "nacht", "zzz"})
        for (const int64_t limit : {int64_t{1}, int64_t{4}, int64_t{400}, int64_t{-1}}) {
            const auto plain =
                events(EpgStore::searchEndedStatement, "%" + std::string(q) + "%", limit, {"g0", "g1", "g3"});
            EXPECT_EQ(epg->searchEnded(q, kNow, 4, limit, guides), plain) << q << " " << limit;
            EpgStore::BulkLoad load(*epg);
            EXPECT_EQ(epg->searchEnded(q, kNow, 4, limit, guides), plain)
                << "during a load: " << q << " " << limit;
            load.finish();
        }
}

} // namespace
} // namespace ondrel::test
