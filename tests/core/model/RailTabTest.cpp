/*
 * Pins the rail's tab order and the raw text and icon key of each tab, and checks that reading a
 * raw text back gives the same tab.
 */
#include "core/model/window/RailTab.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

using Tab = Rail::Tab;

TEST(RailTabTest, TheFiveTabsInRailOrderWithTheirRawTextsAndIcons) {
    struct Row {
        Tab tab;
        const char* raw;
        const char* icon;
    };
    const Row rows[] = {
        {Tab::suchen, "suchen", "sy_ara"},
        {Tab::live, "live", "sy_canli_tv"},
        {Tab::filme, "filme", "sy_filmler"},
        {Tab::serien, "serien", "sy_diziler"},
        {Tab::einstellungen, "einstellungen", "sy_ayarlar"},
    };
    // Must stop the test on a mismatch, because the loop below indexes allTabs by the length of
    // rows.
    ASSERT_EQ(Rail::allTabs.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(Rail::allTabs[i], rows[i].tab);
        EXPECT_EQ(Rail::rawValue(rows[i].tab), rows[i].raw);
        EXPECT_EQ(Rail::iconKey(rows[i].tab), rows[i].icon);
        EXPECT_EQ(Rail::tabFromRaw(rows[i].raw), rows[i].tab);
    }
}

// Reading neither folds case nor trims spaces, and text without an exact match, including the
// empty one, gives nullopt and no default tab.
TEST(RailTabTest, OnlyTheExactRawTextsReadAsATab) {
    for (const std::string text :
         {"Live", "LIVE", "Suchen", "live ", " live", "", "search", "settings", "film"})
        EXPECT_EQ(Rail::tabFromRaw(text), std::nullopt) << "'" << text << "'";
}

} // namespace
} // namespace ondrel::test
