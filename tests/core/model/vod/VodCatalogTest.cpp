/*
 * Exercises VodCatalog, which keeps one browse model and at most one open detail page between
 * showings. The tests write titles through the fixture, call attach() with a store, a playlist and
 * a catalog version, then read vm(), detail() and loadedVersion(). The counters made and hooks,
 * raised by the callbacks given at construction, tell a kept model from a rebuilt one. A changed
 * version reloads the kept model, a changed playlist replaces it, and no playlist empties the
 * holder.
 */
#include "core/model/vod/VodCatalog.h"

#include "tests/core/model/vod/VodFixture.h"

namespace ondrel::test {
namespace {

class VodCatalogTest : public VodFixture {
protected:
    VodCatalogTest()
        : holder(CatalogKind::vod, VodCatalog::Setup{
                                       .makeModel =
                                           [this](CatalogKind kind, CatalogStore& s, int64_t id) {
                                               ++made;
                                               return VodModel::make(kind, s, id, services());
                                           },
                                       .kanit = [this](VodCatalog&) { ++hooks; },
                                   }) {}

    VodCatalog::App app(int64_t version = 0) {
        return {.store = store.get(), .activeId = playlist, .catalogVersion = version};
    }

    // Reloads of the column, seen as new generations of its rows.
    uint64_t generation() const { return holder.vm()->rowsGen(); }

    // Destroyed before the fixture's own destructor runs, so its models go while the store,
    // preferences and queues they refer to still exist.
    VodCatalog holder;
    int made = 0;
    int hooks = 0;
};

TEST_F(VodCatalogTest, TheFirstShowingEntersANewModelLockedWithoutAKeptSelection) {
    films({{"a", "Action"}, {"b", "Drama"}});
    // Preferences hold the bare category name, while selected() reports the row id with "g:" in
    // front.
    prefs.set("last_vod_cat", std::string("Drama"));
    holder.attach(app(7), true);
    ASSERT_TRUE(holder.vm());
    EXPECT_TRUE(holder.vm()->entered());
    EXPECT_FALSE(holder.vm()->adultUnlocked());
    EXPECT_EQ(holder.vm()->selected(), "g:Drama");
    EXPECT_EQ(holder.loadedVersion(), 7);
    EXPECT_EQ(hooks, 1);
}

TEST_F(VodCatalogTest, ShowingAgainKeepsEverythingAndReloadsOnlyAfterANewVersion) {
    films({{"a", "Action"}, {"x", "XXX"}});
    holder.attach(app(1), true);
    holder.vm()->submitPIN("8514");
    holder.open(item("a"), app(1));
    const auto page = holder.detail();
    // Taken after the PIN and the open, as these may rebuild rows too; from here on only attach()
    // can raise it.
    const uint64_t before = generation();
    holder.attach(app(1), true);
    EXPECT_EQ(generation(), before);
    EXPECT_TRUE(holder.vm()->adultUnlocked());
    EXPECT_EQ(holder.detail(), page);
    // A sync while the tab was hidden: one reload keeping the selection, then none.
    holder.vm()->select(*row(*holder.vm(), "g:Action"));
    holder.attach(app(2), true);
    EXPECT_EQ(generation(), before + 1);
    EXPECT_EQ(holder.vm()->selected(), "g:Action");
    holder.attach(app(2), true);
    EXPECT_EQ(generation(), before + 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(hooks, 1);
}

TEST_F(VodCatalogTest, ANewVersionRefreshesTheMarksOfTheOpenPage) {
    films({{"a", "Action"}});
    holder.attach(app(1), true);
    holder.open(item("a"), app(1));
    ASSERT_FALSE(holder.detail()->isFav());
    // Written straight to the store, past the open page, so only the next attach() can bring the
    // mark to it.
    store->toggleCatalogFavorite(item("a"));
    holder.attach(app(2), false);
    EXPECT_TRUE(holder.detail()->isFav());
}

TEST_F(VodCatalogTest, AnotherPlaylistGivesANewModelAndClosesThePage) {
    films({{"a", "Action"}});
    holder.attach(app(1), true);
    holder.open(item("a"), app(1));
    const auto first = holder.vm();
    const int64_t other =
        store->addPlaylist(Playlist{.name = "Q", .type = "M3U", .url = "http://host/q.m3u", .createdAt = 2});
    // The version stays 1, so the new playlist id alone has to cause the replacement.
    holder.attach({.store = store.get(), .activeId = other, .catalogVersion = 1}, true);
    EXPECT_NE(holder.vm(), first);
    EXPECT_EQ(holder.vm()->playlistId(), other);
    EXPECT_FALSE(holder.detail());
    EXPECT_EQ(made, 2);
}

TEST_F(VodCatalogTest, WithoutAnActivePlaylistTheHolderIsEmptyAndOpensNothing) {
    films({{"a", "Action"}});
    holder.attach(app(1), true);
    const CatalogItem shown = item("a");
    holder.open(shown, {.store = store.get(), .activeId = std::nullopt, .catalogVersion = 1});
    EXPECT_FALSE(holder.vm());
    EXPECT_FALSE(holder.detail());
}

TEST_F(VodCatalogTest, ASecondOpenReplacesThePageAndTheFirstLoadLeavesNoTrace) {
    films({{"a", "Action"}, {"b", "Action"}});
    // Only film a has stored details, so any found on the page of b would have come from the load
    // of a.
    store->putVodInfo(VodInfoRow{.vodId = key("a"), .plot = "A plot", .fetchedAt = 1});
    holder.attach(app(1), true);
    settle();
    holder.open(item("a"), app(1));
    const auto first = holder.detail();
    // Its worker job stays queued until settle(), so the answer arrives after b has replaced this
    // page.
    first->load();
    holder.open(item("b"), app(1));
    ASSERT_NE(holder.detail(), first);
    holder.detail()->load();
    settle();
    EXPECT_EQ(holder.detail()->item().id, key("b"));
    EXPECT_FALSE(holder.detail()->vodInfo());
}

} // namespace
} // namespace ondrel::test
