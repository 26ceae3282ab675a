/*
 * Checks that the list index is built correctly from catalog tables, through the input that
 * catalogListInput() makes from a store. Tests fill playlist 1, load it into a holder and wait for
 * two queued steps, the catalog read and then the build, before looking at the current index. In
 * that index group list 0 is live channels, 1 is films and 2 is series. Later tests cover reuse of
 * an unchanged index, failed reads, remembered aliases and the order of categories.
 */
#include "core/catalog/CatalogListInput.h"

#include "core/catalog/CatalogStore.h"
#include "core/lists/groups/GroupDecor.h"
#include "tests/support/ChannelBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// The store is declared after its folder, so it closes before the folder goes. The holder is this
// test's own rather than the shared one, so the build and cache counters start at zero.
struct Catalog : ::testing::Test {
    std::shared_ptr<ListIndexHolder> holder = ListIndexHolder::create();
    test::TempDir dir;
    std::unique_ptr<CatalogStore> store = std::make_unique<CatalogStore>(dir.path());

    // Writes five channels numbered 1 to 5: two in each of two groups, then one without a group.
    // Three films follow, the last without a category, and one series. The tests count on these
    // numbers.
    void fill() {
        store->pool().write([](db::Connection& c) {
            int64_t num = 0;
            for (const char* g : {"DE | Sport", "DE | News"})
                for (int i = 0; i < 2; ++i) {
                    // Cutting the first five characters turns DE | Sport into Sport, so the first
                    // channel is named Sport 0 while its group keeps the prefix.
                    Channel x =
                        test::channel(std::string(g) + std::to_string(i),
                                      std::string(g).substr(5) + " " + std::to_string(i), std::string(g));
                    x.playlistId = 1;
                    x.num = ++num;
                    x.streamUrl = "http://h/" + std::to_string(num);
                    x.insert(c);
                }
            Channel none = test::channel("x", "No Group");
            none.playlistId = 1;
            none.num = ++num;
            none.insert(c);
            int64_t n = 0;
            for (auto cat : {std::optional<std::string>("Action"), std::optional<std::string>("Drama"),
                             std::optional<std::string>()}) {
                ++n;
                Vod{.id = "1:vod:" + std::to_string(n),
                    .playlistId = 1,
                    .num = n,
                    .name = "F",
                    .nameNorm = "f",
                    .category = cat,
                    .streamUrl = "u"}
                    .insert(c);
            }
            Series{.id = "1:series:1",
                   .playlistId = 1,
                   .num = 1,
                   .name = "S",
                   .nameNorm = "s",
                   .category = std::string("Crime")}
                .insert(c);
        });
    }
    // Both waits are needed: the build is queued only by the read, so after a single drain the
    // current index could still be the old one. Waiting also means that no queued read is left to
    // use the store when the test ends.
    void loadAndWait(const std::optional<ChannelAliases>& aliases = std::nullopt) {
        holder->load(catalogListInput(*store, 1), 1, aliases);
        holder->drain(); // the catalog read
        holder->drain(); // the build it queued
    }
};

// Makes a table with one entry that links the given name to the name other, in the arama scope
// alone.
ChannelAliases oneAlias(const char* full) {
    ChannelAliases a;
    a.entries.push_back({{std::nullopt, std::nullopt, std::string(full)},
                         {std::nullopt, std::nullopt, std::string("other")},
                         {ChannelAliases::arama}});
    return a;
}

} // namespace

TEST_F(Catalog, BuildsFromTheStore) {
    fill();
    loadAndWait();
    const auto index = holder->current();
    ASSERT_EQ(index->playlistId(), 1);
    ASSERT_TRUE(index->live());
    EXPECT_EQ(index->live()->count(), 5u);
    EXPECT_EQ(index->live()->list()[0].num, 1);
    EXPECT_EQ(index->groups(0).size(), 2u);
    // The prefix is split off: the group label carries the code DE, and the channel name checked
    // below has none.
    EXPECT_EQ(index->groups(0)[0]->lbl.code, "DE");
    ASSERT_EQ(index->groups(1).size(), 2u); // the film without a category adds no group
    EXPECT_EQ(index->groups(1)[0]->raw, "Action");
    EXPECT_EQ(index->groups(2).size(), 1u);
    EXPECT_EQ(index->live()->tvName()[0], "Sport 0");

    // Nothing changed: answered from the current index.
    loadAndWait();
    // Comparing the pointers shows that the very same index was kept, not an equal one built
    // again.
    EXPECT_EQ(holder->current(), index);
    EXPECT_EQ(holder->builds(), 1);
    EXPECT_EQ(holder->cacheHits(), 1);
}

TEST_F(Catalog, EmptyPlaylist) {
    loadAndWait();
    EXPECT_EQ(holder->current()->playlistId(), 1);
    EXPECT_FALSE(holder->current()->live());
}

TEST_F(Catalog, FailedReadsGiveEmptyParts) {
    fill();
    // With its table gone the channel read fails. That must empty the live part only and leave
    // film groups in place, and the second half repeats this for films against series.
    store->pool().write([](db::Connection& c) { c.exec("DROP TABLE channel"); });
    loadAndWait();
    EXPECT_FALSE(holder->current()->live());
    EXPECT_EQ(holder->current()->groups(1).size(), 2u);

    holder->reset();
    store->pool().write([](db::Connection& c) { c.exec("DROP TABLE vod"); });
    loadAndWait();
    EXPECT_EQ(holder->current()->groups(1).size(), 0u);
    EXPECT_EQ(holder->current()->groups(2).size(), 1u);
}

TEST_F(Catalog, RemembersTheAliasesOfEachPlaylist) {
    fill();
    const ChannelAliases aliases = oneAlias("sport 0");
    // The expected family is worked out directly from the table, so the test does not depend on
    // how a family is written.
    const auto family = aliases.canonical("Sport 0", std::string("DE | Sport"), ChannelAliases::arama);
    ASSERT_TRUE(family);
    loadAndWait(aliases);
    EXPECT_EQ(holder->current()->live()->family()[0], family);
    // A hint change reloads without aliases: the remembered table is used.
    GroupDecor::setHints("catalog-holder-test", {});
    loadAndWait();
    EXPECT_EQ(holder->builds(), 2);
    EXPECT_EQ(holder->current()->live()->family()[0], family);
}

TEST_F(Catalog, NoAliasesEverGivenMeansAnEmptyTable) {
    fill();
    loadAndWait();
    const auto& live = *holder->current()->live();
    // With no alias to join them, each channel's family is simply its own variant key.
    for (size_t i = 0; i < live.count(); ++i)
        EXPECT_EQ(live.family()[i], live.variantKey()[i]);
}

// The index reads the categories in one pass; the order is that of the grouped statement,
// ties included.
TEST_F(Catalog, CategoryOrderIsThatOfTheGroupedCounts) {
    store->pool().write([](db::Connection& c) {
        struct Row {
            const char* category;
            int64_t catOrder;
            int64_t num;
        };
        int n = 0;
        // Alpha leads because one of its rows has catOrder 0, although its first row has 3. Beta,
        // Gamma and Zeta all reach 1, where num decides: 7 and 7 against 8. The row without a
        // category would sort first but has no name to list.
        for (const Row& r : {Row{"Zeta", 2, 9}, Row{"Alpha", 3, 1}, Row{"Beta", 1, 7}, Row{"Zeta", 1, 8},
                             Row{"Gamma", 1, 7}, Row{"", 4, 1}, Row{nullptr, 0, 0}, Row{"Alpha", 0, 5}}) {
            ++n;
            Vod v{.id = "1:vod:" + std::to_string(n),
                  .playlistId = 1,
                  .num = r.num,
                  .name = "F",
                  .nameNorm = "f",
                  .category = r.category ? std::optional<std::string>(r.category) : std::nullopt,
                  .streamUrl = "u"};
            v.catOrder = r.catOrder;
            v.insert(c);
        }
        // Its num of 0 would place it early if the read were not limited to playlist 1.
        Vod other{.id = "2:vod:1",
                  .playlistId = 2,
                  .num = 0,
                  .name = "F",
                  .nameNorm = "f",
                  .category = std::string("Other"),
                  .streamUrl = "u"};
        other.insert(c);
    });
    std::vector<std::string> grouped;
    // The grouped counts include an entry for films without a category, which categoryOrder()
    // leaves out, so it is skipped before comparing.
    for (const CatalogStore::GroupCount& g : store->catalogCategories(CatalogKind::vod, 1))
        if (g.grp) grouped.push_back(*g.grp);
    EXPECT_EQ(store->categoryOrder(CatalogKind::vod, 1), grouped);
    EXPECT_EQ(grouped, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Zeta", ""}));
}
