/*
 * Checks how films and series are grouped into cards, which copy stands for each group, and how
 * lists, categories, id lookups and search read them back. Most tests insert rows with films(),
 * run recompute() to set the rep flags, then compare short ids from alle(), which shows flagged
 * rows only. Reads by category, by id and by search work without that step. The last tests ask
 * SQLite for its query plans, so a changed statement or index shows up here even when the results
 * stay right.
 */
#include "CatalogFixture.h"
#include "core/catalog/RepSql.h"
#include "core/lists/groups/AdultGate.h"

namespace ondrel::test {
namespace {

using GroupCount = CatalogStore::GroupCount;

class CatalogItems : public CatalogFixture {
protected:
    // Holds the columns that decide grouping, rank and visibility; films() derives the rest. Rows
    // with an empty cardKey are grouped by nameNorm, so two of them that keep the default name
    // would land in one group.
    struct Film {
        std::string id;
        int64_t num;
        std::optional<std::string> category;
        int64_t added;
        std::string cardKey;
        std::string nameNorm = "film";
        bool adult = false;
    };

    // Rows are stored in list order, which settles the choice between equal ranks. The rep flag is
    // not set here, so alle() finds nothing new until recompute() has run.
    void films(const std::vector<Film>& list, int64_t playlistId = 1) {
        store->pool().write([&](db::Connection& c) {
            for (const Film& f : list)
                Vod{.id = std::to_string(playlistId) + ":vod:" + f.id,
                    .playlistId = playlistId,
                    .num = f.num,
                    .name = f.id,
                    .nameNorm = f.nameNorm,
                    .category = f.category,
                    .streamUrl = "http://h/movie/u/p/" + f.id + ".mp4",
                    .added = f.added,
                    .cardKey = f.cardKey,
                    .adult = f.adult}
                    .insert(c);
        });
    }
    // An empty set recomputes all groups of the playlist; otherwise the work is limited to the
    // groups named.
    void recompute(const std::set<std::string>& groups = {}, int64_t playlistId = 1) {
        store->pool().write([&](db::Connection& c) { RepSql::recompute(c, "vod", playlistId, groups); });
    }
    // Cuts the id after its last colon, so 1:vod:a1 is compared as a1 and the playlist is lost;
    // tests that care about the playlist compare full ids.
    std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
        std::vector<std::string> out;
        for (const CatalogItem& i : items)
            out.push_back(i.id.substr(i.id.rfind(':') + 1));
        return out;
    }
    std::vector<std::string> alle(const std::set<std::string>& hidden = {}) {
        return ids(store->catalogAlle(CatalogKind::vod, 1, hidden));
    }
};

TEST_F(CatalogItems, RepresentativeIsTheNewestVisibleCopyOfEachCardGroup) {
    // The rank is added * 1000000 - num: a2 scores 99999999, a1 99999997 and a3 only -2. Both
    // copies in group b are adult, one by its category and one by its flag, so that group gets no
    // representative at all.
    films({
        {"a1", 3, "Action", 100, "a"},
        {"a2", 1, "Action", 100, "a"}, // same second, smaller number wins
        {"a3", 2, "Action", 0, "a"},   // undated loses against any dated copy
        {"b1", 4, "XXX", 500, "b"},    // adult category
        {"b2", 5, "Drama", 600, "b", "film", true},
        {"c1", 6, std::nullopt, 50, "", "same"},
        {"c2", 7, "Drama", 40, "", "same"},
        {"d1", 8, "Drama", 10, "", "other"},
    });
    recompute();
    EXPECT_EQ(alle(), (std::vector<std::string>{"a2", "c1", "d1"}));
    EXPECT_EQ(store->alleCount(CatalogKind::vod, 1), 3);
    // Without a card key the group is a tilde followed by the normalised name. That puts c1 and c2
    // together, and c1 wins with 50 against 40.
    EXPECT_EQ(store->pool().read([](db::Connection& c) {
        return *c.scalarText("SELECT grp FROM vod WHERE id = '1:vod:c2'");
    }),
              "~same");
    EXPECT_EQ(RepSql::grpOf("", "same"), "~same");
    EXPECT_EQ(RepSql::grpOf("k", "same"), "k");
}

// Equal ranks go to the copy stored first, and a rank too large for 64 bits compares as SQL
// compares it, as a double: the choice must be the one of SQL's MAX over the group index.
TEST_F(CatalogItems, RepresentativeTiesAndHugeTimesFollowSqlArithmetic) {
    const int64_t huge = 9'300'000'000'000; // * 1000000 leaves 64 bits
    // The product for h1 is 9.3e18, above the 64-bit limit of about 9.22e18, while h2 stays below
    // it with 9.2e18; a wrapped product would turn negative and let h2 win. Doubles of this size
    // lie 2048 apart, so the ranks of r1 and r2, which differ by 1, become equal and r2 wins as
    // the row stored first.
    films({
        {"t1", 5, "Drama", 100, "t"},
        {"t2", 5, "Drama", 100, "t"},
        {"h2", 2, "Drama", 9'200'000'000'000, "h"},
        {"h1", 1, "Drama", huge, "h"},
        {"r2", 2, "Drama", huge, "r"}, // equal to r1 once a double
        {"r1", 1, "Drama", huge, "r"},
    });
    // Flags that the choice must clear and keep.
    store->pool().write(
        [](db::Connection& c) { c.exec("UPDATE vod SET rep = 1 WHERE id IN ('1:vod:t2', '1:vod:h1')"); });
    // The flag of t2 has to move to t1, which has the same rank but was stored earlier, while h1
    // is already the right choice and keeps its flag.
    recompute();
    const auto flagged = [&] {
        return store->pool().read([](db::Connection& c) {
            std::vector<std::string> out;
            c.query("SELECT id FROM vod WHERE rep <> 0 ORDER BY id",
                    [&](const db::Row& row) { out.push_back(row.text("id")); });
            return out;
        });
    };
    const std::vector<std::string> expected{"1:vod:h1", "1:vod:r2", "1:vod:t1"};
    EXPECT_EQ(flagged(), expected);
    // SQL's own choice over the same rows: the largest rank, among equals the first stored.
    const std::vector<std::string> bySql = store->pool().read([](db::Connection& c) {
        std::vector<std::string> out;
        c.query("SELECT id FROM vod v WHERE rowid = (SELECT rowid FROM vod w WHERE w.playlistId = 1 AND "
                "w.grp = v.grp ORDER BY added * 1000000 - num DESC, rowid LIMIT 1) ORDER BY id",
                [&](const db::Row& row) { out.push_back(row.text("id")); });
        return out;
    });
    EXPECT_EQ(bySql, expected);
    // Naming the groups takes the partial path, which must reach the same flags as the full one.
    recompute({"t", "h", "r"});
    EXPECT_EQ(flagged(), expected);
}

TEST_F(CatalogItems, PartialRecomputeTouchesOnlyTheNamedGroups) {
    films({{"a1", 1, "A", 10, "a"}, {"a2", 2, "A", 20, "a"}, {"b1", 3, "B", 10, "b"}});
    recompute();
    EXPECT_EQ(alle(), (std::vector<std::string>{"a2", "b1"}));
    films({{"a3", 4, "A", 30, "a"}, {"b2", 5, "B", 40, "b"}});
    // The new rows have no group yet, and a partial recompute finds rows by their group, so it is
    // filled in first.
    store->pool().write([](db::Connection& c) { c.exec("UPDATE vod SET grp = cardKey WHERE grp = ''"); });
    // Only group a is named, so b1 keeps its flag although b2 is stored with a higher rank. The
    // full recompute below moves it to b2, which then leads the list with 40 against 30.
    recompute({"a"});
    EXPECT_EQ(alle(), (std::vector<std::string>{"a3", "b1"}));
    recompute();
    EXPECT_EQ(alle(), (std::vector<std::string>{"b2", "a3"}));
}

TEST_F(CatalogItems, RecomputeStaysWithinItsPlaylist) {
    films({{"a1", 1, "A", 10, "a"}}, 1);
    films({{"a1", 1, "XXX", 10, "a"}, {"a2", 2, "A", 5, "a"}}, 2);
    // Both playlists use card key a. Playlist 1 was never recomputed and must stay without flags,
    // while in playlist 2 the newer copy is hidden by its category, so a2 takes its place.
    recompute({}, 2);
    EXPECT_TRUE(alle().empty());
    EXPECT_EQ(ids(store->catalogAlle(CatalogKind::vod, 2, {})), (std::vector<std::string>{"a2"}));
}

TEST_F(CatalogItems, HiddenCategoriesAndItemsWithoutOne) {
    films({{"a", 1, "Action", 30, "a"}, {"b", 2, std::nullopt, 20, "b"}, {"c", 3, "", 10, "c"}});
    recompute();
    EXPECT_EQ(alle({"Action"}), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(alle({""}), (std::vector<std::string>{"a", "b"}));
    // A string of one NUL character is the key for items with no category at all, so it removes b
    // and leaves the other two.
    EXPECT_EQ(alle({std::string(1, '\0')}), (std::vector<std::string>{"a", "c"}));
}

TEST_F(CatalogItems, CategoriesCountEveryRowInProviderOrder) {
    films(
        {{"a", 1, "Action", 30, "a"}, {"b", 2, std::nullopt, 20, "a"}, {"c", 3, "XXX", 10, "c", "x", true}});
    // The other rows keep an order below 5, so Action comes last even though its film has the
    // smallest num.
    store->pool().write(
        [](db::Connection& c) { c.exec("UPDATE vod SET catOrder = 5 WHERE category = 'Action'"); });
    EXPECT_EQ(store->catalogCategories(CatalogKind::vod, 1),
              (std::vector<GroupCount>{{std::nullopt, 1}, {"XXX", 1}, {"Action", 1}}));
    EXPECT_EQ(store->vodCategories(1), store->catalogCategories(CatalogKind::vod, 1));
    // Asking for an empty name does not return film b, whose category is missing rather than
    // empty.
    EXPECT_TRUE(store->catalogItems(CatalogKind::vod, 1, "").empty());
    EXPECT_EQ(ids(store->catalogItems(CatalogKind::vod, 1, "Action")), std::vector<std::string>{"a"});
}

TEST_F(CatalogItems, CategoryListsAllCopiesNewestFirst) {
    films({{"a", 2, "Action", 30, "a"}, {"b", 1, "Action", 30, "a"}, {"c", 3, "Action", 40, "c"}});
    // Films a and b share a card key, yet both are listed. They have the same added value, so num
    // decides and b comes first with 1 against 2.
    EXPECT_EQ(ids(store->catalogItems(CatalogKind::vod, 1, "Action")),
              (std::vector<std::string>{"c", "b", "a"}));
    CatalogItem c = store->catalogItems(CatalogKind::vod, 1, "Action")[0];
    EXPECT_EQ(c.streamUrl, "http://h/movie/u/p/c.mp4");
    EXPECT_EQ(c.kind, CatalogKind::vod);
    EXPECT_EQ(store->catalogItem(CatalogKind::vod, "1:vod:c"), c);
    EXPECT_FALSE(store->catalogItem(CatalogKind::vod, "1:vod:z"));
    EXPECT_EQ(store->vodsInCategory(1, "Action").size(), 3u);
}

TEST_F(CatalogItems, SeriesItemsHaveNoStreamAddress) {
    // The flag is set by hand, so the series shows in the list without a recompute.
    store->pool().write([](db::Connection& c) {
        Series{.id = "1:series:1",
               .playlistId = 1,
               .num = 1,
               .name = "S",
               .nameNorm = "s",
               .category = "Drama",
               .rep = true}
            .insert(c);
    });
    std::vector<CatalogItem> items = store->catalogAlle(CatalogKind::series, 1, {});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, CatalogKind::series);
    EXPECT_FALSE(items[0].streamUrl);
    EXPECT_EQ(store->alle("series", 1), std::vector<std::string>{"1:series:1"});
}

TEST_F(CatalogItems, ItemsByIdsFollowTheGivenOrderAcrossBatches) {
    std::vector<Film> list;
    for (int i = 0; i < 1200; ++i)
        list.push_back({std::to_string(i), i, "A", i, "k" + std::to_string(i)});
    films(list);
    std::vector<std::string> wanted;
    for (int i = 1199; i >= 0; --i)
        wanted.push_back("1:vod:" + std::to_string(i));
    // The first 600 entries are films 1199 down to 600, so the unknown id takes place 600 and film
    // 599 moves to 601. Unknown ids are dropped without a gap, which puts film 599 back at
    // items[600] and leaves 1201 items from 1202 ids.
    wanted.insert(wanted.begin() + 600, "1:vod:missing");
    wanted.push_back("1:vod:5"); // given twice, returned twice
    std::vector<CatalogItem> items = store->itemsByIds(CatalogKind::vod, 1, wanted);
    ASSERT_EQ(items.size(), 1201u);
    EXPECT_EQ(items.front().id, "1:vod:1199");
    EXPECT_EQ(items[600].id, "1:vod:599");
    EXPECT_EQ(items.back().id, "1:vod:5");
    EXPECT_TRUE(store->itemsByIds(CatalogKind::vod, 1, {}).empty());
    // The ids are real, but the playlist is checked too, so the ids of playlist 1 give nothing for
    // playlist 2.
    EXPECT_TRUE(store->itemsByIds(CatalogKind::vod, 2, wanted).empty());
}

TEST_F(CatalogItems, SearchFindsRepresentativesOfVisibleMatches) {
    // No recompute runs, so the search has to choose representatives without the stored flags. The
    // newer a2 matches but is hidden, so a1 stands for the group; b1 matches in the middle of its
    // name.
    films({{"a1", 1, "Action", 10, "a", "der film"},
           {"a2", 2, "XXX", 20, "a", "der film"},
           {"b1", 3, "Action", 5, "b", "anderer film"},
           {"c1", 4, "Action", 5, "c", "kein treffer"}});
    std::vector<std::string> found;
    for (const Vod& v : store->searchVod(1, "film", 10))
        found.push_back(v.id);
    EXPECT_EQ(found, (std::vector<std::string>{"1:vod:a1", "1:vod:b1"}));
    EXPECT_EQ(store->searchVod(1, "film", 1).size(), 1u);
}

TEST_F(CatalogItems, SearchTakesWildcardsLiterally) {
    films({{"p", 1, "A", 10, "p", "100% wahr"},
           {"u", 2, "A", 9, "u", "mein_film"},
           {"b", 3, "A", 8, "b", "back\\slash"},
           {"o", 4, "A", 7, "o", "other film"}});
    // Taken as LIKE wildcards, the percent sign and the underscore would each match all four
    // films. The backslash cases check that an escape character in the query is itself escaped.
    struct Case {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"%", {"1:vod:p"}},
        {"_", {"1:vod:u"}},
        {"0% w", {"1:vod:p"}},
        {"n_f", {"1:vod:u"}},
        {"\\", {"1:vod:b"}},
        {"k\\s", {"1:vod:b"}},
        {"film", {"1:vod:u", "1:vod:o"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        for (const Vod& v : store->searchVod(1, c.query, 10))
            found.push_back(v.id);
        EXPECT_EQ(found, c.ids) << c.query;
    }
}

// The browse reads and the recompute must be served by the schema's indexes, not by scans.
TEST_F(CatalogItems, BrowseStatementsUseTheirIndexes) {
    // The index text is searched for in the plan, so it may be a bare index name, a name prefix
    // that several indexes share, or a longer piece that also fixes the columns used.
    struct Case {
        std::string sql;
        std::string index;
    };
    // SQLite prints an equality test as column=? even when the statement holds a constant.
    // COVERING INDEX means that the table rows are not read, so a column added to the choice
    // statement but not to its index would fail here.
    const std::vector<Case> cases = {
        {"SELECT id FROM vod WHERE playlistId = 1 AND rep = 1 ORDER BY added DESC, num",
         "index_vod_playlistId_rep_added_num"},
        {"SELECT id FROM vod WHERE playlistId = 1 AND category = 'A' ORDER BY added DESC, num",
         "index_vod_playlistId_category_added"},
        {"SELECT id FROM series WHERE playlistId = 1 AND rep = 1 ORDER BY added DESC, num",
         "index_series_playlistId_rep_added_num"},
        // The choice of representatives reads the index alone, for some groups or all of them.
        {RepSql::choiceSql("vod", 2, AdultGate::sqlVisible({}).condition),
         "COVERING INDEX index_vod_playlistId_grp_rank (playlistId=? AND grp=?)"},
        {RepSql::choiceSql("series", 0, AdultGate::sqlVisible({}).condition),
         "COVERING INDEX index_series_playlistId_grp_rank (playlistId=?)"},
        {"SELECT * FROM channel WHERE playlistId = 1 ORDER BY num", "index_channel_playlistId"},
        {"SELECT DISTINCT epgChannelId FROM channel WHERE playlistId = 1 AND epgChannelId IS NOT NULL",
         "index_channel_"},
    };
    for (const Case& c : cases) {
        // A plan can have several rows, so their detail texts are joined before the search.
        std::string plan = store->pool().read([&](db::Connection& connection) {
            std::string text;
            connection.query("EXPLAIN QUERY PLAN " + c.sql,
                             [&](const db::Row& row) { text += row.text("detail") + "\n"; });
            return text;
        });
        EXPECT_NE(plan.find(c.index), std::string::npos) << c.sql << "\n" << plan;
    }
}

} // namespace
} // namespace ondrel::test

namespace ondrel::test {
namespace {

// With bound ids the planner would take a playlist index and walk the whole playlist.
TEST_F(CatalogItems, ItemFetchByIdsUsesTheIdKey) {
    std::string plan = store->pool().read([&](db::Connection& connection) {
        std::string text;
        db::Statement& s = connection.prepare("EXPLAIN QUERY PLAN " +
                                              CatalogStore::itemsByIdsStatement(CatalogKind::vod, 500));
        // Parameter 1 is the playlist and the ids follow from 2 to 501, matching the 500 places
        // asked for above.
        s.bind(1, int64_t{1});
        for (int i = 0; i < 500; ++i)
            s.bind(i + 2, "1:vod:" + std::to_string(i));
        while (s.step())
            text += s.row().text("detail") + "\n";
        // The statement is held by reference and stays with the connection, so its run is ended
        // before the connection goes back.
        s.reset();
        return text;
    });
    // SQLite creates this index by itself for the table's key, so the name depends on it being the
    // first such index of vod.
    EXPECT_NE(plan.find("sqlite_autoindex_vod_1 (id=?)"), std::string::npos) << plan;
}

} // namespace
} // namespace ondrel::test
