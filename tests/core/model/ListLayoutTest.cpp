#include "core/model/ListLayout.h"

#include "core/catalog/CatalogStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The titles worked out from the rows read are those the catalog's group counts give for them:
// minimum order and minimum number taken over different rows, separators that would otherwise
// place a group earlier, a group of separators only, the absent group, and groups tied on both.
TEST(ListLayoutTest, GroupTitlesOfTheRowsAreTheCatalogsGroupCounts) {
    struct Row {
        int64_t num;
        std::optional<std::string> grp;
        int64_t catOrder;
        bool separator = false;
    };
    const std::vector<Row> rows = {
        {9, "Sport", 1}, {2, "Sport", 4}, {1, "News", 2, true}, {7, "News", 2},  {3, std::nullopt, 0},
        {5, "Zeta", 0},  {5, "Alpha", 0}, {6, "Ändern", 0},     {6, "Zulu", 0},  {4, "Only sep", 0, true},
        {8, "Kids", 3},  {0, "Kids", 5},  {5, "alpha", 0},      {10, "News", 1},
    };
    TempDir dir;
    CatalogStore store(dir.path());
    store.pool().write([&](db::Connection& connection) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            Channel{.id = "1:live:" + std::to_string(i),
                    .playlistId = 1,
                    .num = row.num,
                    .name = "c" + std::to_string(i),
                    .grp = row.grp,
                    .streamUrl = "http://host/" + std::to_string(i),
                    .isSeparator = row.separator,
                    .catOrder = row.catOrder}
                .insert(connection);
        }
    });
    const std::vector<std::string> counted = ListLayout::catalogTitles(store.groupCounts(1));
    EXPECT_EQ(ListLayout::groupTitles(store.channelsAll(1)), counted);
    EXPECT_EQ(counted, (std::vector<std::string>{"Alpha", "Zeta", "alpha", "Zulu", "Ändern", "Sport", "News",
                                                 "Kids"}));
    EXPECT_TRUE(ListLayout::groupTitles({}).empty());
}

} // namespace
} // namespace ondrel::test
