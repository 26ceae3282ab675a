/*
 * Checks how raw input becomes a search query and which language a row counts as, by direct calls
 * without a database.
 */
#include "core/search/SearchRules.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct QueryCase {
    const char* label;
    const char* raw;
    std::optional<std::string> expected;
};

TEST(SearchRules, QueryIsTheNormalFormOfAtLeastTwoCharacters) {
    const QueryCase cases[] = {
        {"one letter", "a", std::nullopt},
        {"one letter in blanks", "  a  ", std::nullopt},
        {"empty", "", std::nullopt},
        {"two letters", "ab", "ab"},
        {"capitals", "AB", "ab"},
        {"accent dropped", "Éa", "ea"},
        {"sharp s is two letters", "ß", "ss"},
    };
    // Length is judged after trimming and normalizing: "  a  " shrinks to one character and gives
    // no query, while the single "ß" grows to "ss" and gives one.
    for (const QueryCase& c : cases)
        EXPECT_EQ(SearchRules::query(c.raw), c.expected) << c.label;
}

TEST(SearchRules, UnknownLanguagesAndAnEmptySelectionPass) {
    EXPECT_TRUE(SearchRules::passes("DE", {}));
    EXPECT_TRUE(SearchRules::passes("", {"DE"}));
    EXPECT_TRUE(SearchRules::passes("DE", {"DE", "TR"}));
    EXPECT_FALSE(SearchRules::passes("FR", {"DE", "TR"}));
}

TEST(SearchRules, ChannelLanguageFallsBackFromTheGroupToTheName) {
    // The group's prefix wins over the name's, so this channel is DE although its name says TR.
    Channel grouped{.name = "TR | Kanal", .grp = "DE | News"};
    EXPECT_EQ(SearchRules::channelLang(grouped), "DE");
    Channel ungrouped{.name = "TR | Kanal"};
    EXPECT_EQ(SearchRules::channelLang(ungrouped), "TR");
    CatalogItem item{.category = "FR | Films"};
    EXPECT_EQ(SearchRules::itemLang(item), "FR");
    EXPECT_EQ(SearchRules::itemLang(CatalogItem{}), "");
}

} // namespace
} // namespace ondrel
