#include "core/catalog/CatalogListInput.h"
#include "core/lists/index/ListIndexHolder.h"
#include "tests/core/sources/SourceSyncTestPanel.h"
#include "tests/support/SameListIndex.h"

using namespace ondrel;
using namespace ondrel::test;

namespace {

// The syncs' rebuilds go to a holder of the test's own.
class SyncListIndexTest : public SyncFixture {
protected:
    SyncListIndexTest() {
        sync.setIndexRebuild([this](CatalogStore& s, int64_t id, const ChannelAliases& a) {
            holder->load(catalogListInput(s, id), id, a);
        });
    }

    void serve(const nlohmann::json& live, const nlohmann::json& films) {
        panel.set("get_live_categories",
                  categoryList({{1, "DE | News"}, {2, "AR | Sport"}, {3, "FR: Films"}}));
        panel.set("get_live_streams", live);
        panel.set("get_vod_categories", categoryList({{1, "EN - Action"}, {2, "DE - Drama"}, {3, "Kids"}}));
        panel.set("get_vod_streams", films);
        panel.set("get_series_categories", categoryList({{1, "Shows"}, {2, "TR | Dizi"}}));
        panel.set("get_series",
                  nlohmann::json::array({seriesItem(31, "Gamma", 1, 2), seriesItem(32, "Delta")}));
    }

    ListIndex::Ptr syncAndWait() {
        EXPECT_FALSE(sync.updateList(pid, false, false).failed);
        holder->drain();
        return holder->current();
    }

    // Built from scratch from what the catalog holds, read as a full read reads it.
    ListIndex::Ptr fresh() {
        std::vector<ListIndex::Pair> films;
        std::vector<ListIndex::Pair> series;
        for (auto [kind, into] :
             {std::pair{CatalogKind::vod, &films}, std::pair{CatalogKind::series, &series}})
            for (const CatalogStore::GroupCount& g : store->catalogCategories(kind, pid))
                if (g.grp) into->emplace_back(*g.grp, *g.grp);
        return ListIndex::build(pid, store->channelsAll(pid), films, series, ChannelAliases{}, 0);
    }

    std::shared_ptr<ListIndexHolder> holder = ListIndexHolder::create();
};

const nlohmann::json kLive = nlohmann::json::array(
    {liveStream(11, "DE: Das Erste HD"), liveStream(12, "ZDF"), liveStream(13, "AR: Al Jazeera", 2),
     liveStream(14, "beIN Sports 1 FHD", 2), liveStream(15, "TF1", 3)});
const nlohmann::json kFilms = nlohmann::json::array(
    {vodStream(21, "Alpha"), vodStream(22, "Beta", 2), vodStream(23, "Gamma", 3), vodStream(24, "Delta", 1)});

} // namespace

TEST_F(SyncListIndexTest, UnchangedSyncKeepsTheIndexItWasBuiltFrom) {
    serve(kLive, kFilms);
    const ListIndex::Ptr first = syncAndWait();
    ASSERT_EQ(holder->builds(), 1);
    expectSameIndex(*first, *fresh());

    const ListIndex::Ptr second = syncAndWait();
    EXPECT_EQ(second, first) << "nothing changed: no rebuild";
    EXPECT_EQ(holder->builds(), 1);
    expectSameIndex(*second, *fresh());
}

TEST_F(SyncListIndexTest, ChurnedSyncBuildsWhatAFullBuildBuilds) {
    serve(kLive, kFilms);
    const ListIndex::Ptr first = syncAndWait();

    // A channel renamed, one moved to another group, one gone and one new; a film's category
    // gone and a new one first in the provider's order.
    serve(nlohmann::json::array({liveStream(11, "DE: Das Erste"), liveStream(12, "ZDF", 3),
                                 liveStream(14, "beIN Sports 1 FHD", 2), liveStream(16, "AR: MBC 1", 2),
                                 liveStream(15, "TF1", 3)}),
          nlohmann::json::array(
              {vodStream(21, "Alpha", 3), vodStream(22, "Beta", 2), vodStream(25, "Eta", 3)}));
    const ListIndex::Ptr churned = syncAndWait();
    EXPECT_NE(churned, first);
    EXPECT_EQ(holder->builds(), 2);
    expectSameIndex(*churned, *fresh());
    ASSERT_TRUE(churned->live());
    EXPECT_EQ(churned->live()->count(), 5u);
    EXPECT_EQ(churned->group(Section::serie, std::string("Shows")),
              first->group(Section::serie, std::string("Shows")))
        << "an unchanged category is taken from the last index";
}

TEST_F(SyncListIndexTest, AWriteBesideTheSyncIsReadAtTheNextLoad) {
    serve(kLive, kFilms);
    syncAndWait();
    store->pool().write([&](db::Connection& c) {
        c.run("UPDATE channel SET name = 'ZDF neo' WHERE playlistId = ? AND name = 'ZDF'", pid);
    });
    holder->load(catalogListInput(*store, pid), pid, std::nullopt);
    holder->drain();
    EXPECT_EQ(holder->builds(), 2);
    expectSameIndex(*holder->current(), *fresh());

    expectSameIndex(*syncAndWait(), *fresh());
}

// After a churned sync the index reads only the channel rows the sync wrote, into the list the
// last index was built from; every kind of change gives the index a full build gives. (The sync
// numbers the channels itself, so equal numbers are the catalog test's.)
TEST_F(SyncListIndexTest, AChurnedSyncReadsOnlyTheWrittenChannels) {
    using nlohmann::json;
    // Channels no case changes, numbered first: a list of which most rows are written is read
    // whole, and the sync numbers the rows in the order of the panel's numbers.
    const auto withRest = [](const std::vector<json>& live) {
        json all = json::array();
        for (int id = 1; id <= 10; ++id)
            all.push_back(liveStream(id, "Kanal " + std::to_string(id)));
        for (const json& s : live)
            all.push_back(s);
        return all;
    };
    const json a = liveStream(11, "DE: Das Erste HD");
    const json b = liveStream(12, "ZDF");
    const json c = liveStream(13, "AR: Al Jazeera", 2);
    const json d = liveStream(14, "beIN Sports 1 FHD", 2);
    const json e = liveStream(15, "TF1", 3);
    const auto numbered = [](json stream, int num) {
        stream["num"] = num;
        return stream;
    };
    struct Case {
        const char* what;
        std::vector<json> live;
    };
    const std::vector<Case> cases = {
        {"renamed", {a, liveStream(12, "ZDF HD"), c, d, e}},
        {"moved to another group", {a, liveStream(12, "ZDF", 3), c, d, e}},
        {"added", {a, b, c, liveStream(16, "AR: MBC 1", 2), d, e}},
        {"removed", {a, c, d, e}},
        {"renumbered", {b, c, numbered(a, 16), d, e}},
        {"added, removed and renamed",
         {liveStream(17, "DE: Sat.1"), b, liveStream(13, "AR: Al Jazeera HD", 2), d}},
    };
    for (const Case& each : cases) {
        // Each case begins from the base list (after the first, by a churned sync back to it).
        serve(withRest({a, b, c, d, e}), kFilms);
        SCOPED_TRACE(each.what);
        const ListIndex::Ptr before = syncAndWait(); // before fresh() reads the catalog
        expectSameIndex(*before, *fresh());
        const uint64_t patched = store->patchedChannelLists();

        serve(withRest(each.live), kFilms);
        const ListIndex::Ptr churned = syncAndWait();
        EXPECT_EQ(store->patchedChannelLists(), patched + 1);
        expectSameIndex(*churned, *fresh());
    }
}
