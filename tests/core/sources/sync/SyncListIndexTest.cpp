#include "core/catalog/CatalogListInput.h"
#include "core/lists/index/ListIndexHolder.h"
#include "tests/core/sources/SourceSyncTestPanel.h"

using namespace ondrel;
using namespace ondrel::test;

namespace {

void expectSameGroups(const GroupTable& a, const GroupTable& b) {
    EXPECT_EQ(a.badgesHidden(), b.badgesHidden());
    EXPECT_EQ(a.hintsVersion(), b.hintsVersion());
    EXPECT_EQ(a.count(), b.count());
    for (int section = 0; section < 3; ++section) {
        const auto& x = a.groups(section);
        const auto& y = b.groups(section);
        ASSERT_EQ(x.size(), y.size()) << "section " << section;
        for (size_t i = 0; i < x.size(); ++i) {
            const GroupInfo& g = *x[i];
            const GroupInfo& h = *y[i];
            SCOPED_TRACE(g.raw);
            EXPECT_EQ(
                std::tie(g.section, g.id, g.raw, g.order, g.clean, g.cleanGroup, g.prefix, g.chip, g.adult),
                std::tie(h.section, h.id, h.raw, h.order, h.clean, h.cleanGroup, h.prefix, h.chip, h.adult));
            EXPECT_EQ(g.identity.claims, h.identity.claims);
            EXPECT_EQ(g.identity.badge, h.identity.badge);
            EXPECT_EQ(g.lbl, h.lbl);
        }
    }
}

// Every part of two indexes, but the generation and serial that only tell builds apart.
void expectSameIndex(const ListIndex& a, const ListIndex& b) {
    EXPECT_EQ(a.playlistId(), b.playlistId());
    EXPECT_EQ(a.signature(), b.signature());
    expectSameGroups(a.groups(), b.groups());
    ASSERT_EQ(static_cast<bool>(a.live()), static_cast<bool>(b.live()));
    if (!a.live()) return;
    const LiveLayer& x = *a.live();
    const LiveLayer& y = *b.live();
    EXPECT_EQ(x.list(), y.list());
    EXPECT_EQ(x.cleanName(), y.cleanName());
    EXPECT_EQ(x.tvName(), y.tvName());
    EXPECT_EQ(x.normName(), y.normName());
    EXPECT_EQ(x.variantKey(), y.variantKey());
    EXPECT_EQ(x.family(), y.family());
    EXPECT_EQ(x.hintsVersion(), y.hintsVersion());
    for (size_t i = 0; i < x.count(); ++i)
        EXPECT_EQ(x.posOf(x.list()[i]), y.posOf(x.list()[i]));
}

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
