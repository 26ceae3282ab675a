/*
 * Tests hints, guesses at a group's country taken from the prefixes of its items. deriveHints
 * counts prefixes under a normalized group name and yields a map; setHints stores such a map under
 * a kind, and hintOf, codeOfGroup and groupPrefix read the stored maps together. The store is
 * shared by the whole process, so the tests use group names of their own and empty what they
 * stored. refresh loads a map again when the playlist or signature has changed.
 */
#include "core/lists/groups/GroupDecor.h"
#include "core/lists/groups/TvGroupLabels.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Pairs = std::vector<std::pair<std::optional<std::string>, std::string>>;

std::optional<std::string> prefixOf(const std::string& name) {
    if (auto p = TvGroupLabels::parsePrefix(name)) return p->first;
    return std::nullopt;
}

// n items of the group, each named with the prefix (or bare when it is empty).
void add(Pairs& pairs, const std::string& group, const std::string& prefix, int n) {
    for (int i = 0; i < n; ++i)
        pairs.emplace_back(group, prefix.empty() ? "Item" : prefix + ": Item");
}

GroupDecor::HintMap derive(const std::vector<std::tuple<std::string, std::string, int>>& rows) {
    Pairs pairs;
    for (const auto& [g, p, n] : rows)
        add(pairs, g, p, n);
    return GroupDecor::deriveHints(pairs, prefixOf);
}

// Marks the second sort of key in a hint map: "sport" leads to a country or region code, "§sport"
// to the prefix as the items write it.
const std::string S = "\u00A7";

TEST(GroupDecorHints, Thresholds) {
    struct Case {
        std::vector<std::tuple<std::string, std::string, int>> rows;
        GroupDecor::HintMap out;
    };
    // Four prefixed items give nothing, five are enough. The plain key tolerates bare items but
    // few rivals: FR 7 against BE 1 holds, against BE 2 it does not. The § key weighs bare items
    // too, so FR 8 with 2 bare gives it and FR 7 with 3 bare does not. MU, CI, FO and VIP yield
    // the § key alone.
    const Case cases[] = {
        {{{"Sport", "DE", 4}}, {}},
        {{{"Sport", "DE", 5}}, {{"sport", "DE"}, {S + "sport", "DE"}}},
        {{{"Sport", "FR", 8}, {"Sport", "", 2}}, {{"sport", "FR"}, {S + "sport", "FR"}}},
        {{{"Sport", "FR", 7}, {"Sport", "BE", 1}, {"Sport", "", 2}}, {{"sport", "FR"}}},
        {{{"Sport", "FR", 7}, {"Sport", "BE", 2}, {"Sport", "", 1}}, {}},
        {{{"Sport", "FR", 7}, {"Sport", "", 3}}, {{"sport", "FR"}}},
        {{{"Sport", "FR", 3}, {"SPORT  ", "FR", 3}}, {{"sport", "FR"}, {S + "sport", "FR"}}},
        {{{"Sport", "AR", 5}}, {{"sport", "ARB"}, {S + "sport", "AR"}}},
        {{{"Sport", "EN", 5}}, {{"sport", "ENG"}, {S + "sport", "EN"}}},
        {{{"Sport", "UK", 5}}, {{"sport", "GB"}, {S + "sport", "UK"}}},
        {{{"Sport", "GER", 5}}, {{"sport", "DE"}, {S + "sport", "GER"}}},
        {{{"Music", "MU", 5}}, {{S + "music", "MU"}}},
        {{{"Cinema", "CI", 5}}, {{S + "cinema", "CI"}}},
        {{{"Sport", "FO", 5}}, {{S + "sport", "FO"}}},
        {{{"Sport", "FR", 5}, {"Sport", "BE", 5}}, {}},
        {{{"Sport", "VIP", 5}}, {{S + "sport", "VIP"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(derive(c.rows), c.out);
}

TEST(GroupDecorHints, PairsWithoutTitleAreSkipped) {
    Pairs pairs;
    for (int i = 0; i < 5; ++i)
        pairs.emplace_back(std::nullopt, "DE: Item");
    EXPECT_TRUE(GroupDecor::deriveHints(pairs, prefixOf).empty());
}

TEST(GroupDecorHints, StoreMergeAndLookups) {
    // Other tests move this counter too, so it is compared with its value at the start.
    const auto before = GroupDecor::hintsVersion();
    GroupDecor::setHints("series", {{"hintgroup alpha", "DE"}, {S + "hintgroup alpha", "DE"}});
    GroupDecor::setHints("vod", {{"hintgroup alpha", "AT"}});
    EXPECT_EQ(GroupDecor::hintsVersion(), before + 2);
    // Both kinds hold this name; the vod entry wins over the series one, while the prefix below
    // still comes from series.
    EXPECT_EQ(GroupDecor::hintOf("HintGroup  Alpha"), "AT");
    EXPECT_EQ(GroupDecor::codeOfGroup("HintGroup Alpha"), "AT");
    EXPECT_EQ(GroupDecor::groupPrefix("HintGroup Alpha"), "DE");
    GroupDecor::setHints("vod", {});
    EXPECT_EQ(GroupDecor::hintOf("hintgroup alpha"), "DE");
    EXPECT_EQ(GroupDecor::codeOfGroup("HintGroup Alpha"), "DE");
    GroupDecor::setHints("series", {});
    EXPECT_EQ(GroupDecor::groupPrefix("HintGroup Alpha"), std::nullopt);
    EXPECT_EQ(GroupDecor::codeOfGroup("HintGroup Alpha"), std::nullopt);
}

TEST(GroupDecorHints, SplitCodeWinsOverHint) {
    // The first key includes "fr | ", so its hint does match the group, and the code split from
    // the name must still win.
    GroupDecor::setHints("live", {{"fr | hintgroup beta", "IT"}, {"hintgroup gamma", "IT"}});
    EXPECT_EQ(GroupDecor::codeOfGroup("FR | HintGroup Beta"), "FR");
    EXPECT_EQ(GroupDecor::codeOfGroup("⭐ HintGroup Gamma ⭐"), "IT");
    GroupDecor::setHints("live", {});
}

TEST(GroupDecorHints, RefreshOnlyOnNewSignature) {
    int loads = 0;
    auto load = [&] {
        ++loads;
        return GroupDecor::HintMap{};
    };
    EXPECT_TRUE(GroupDecor::refresh("refreshkind", 7, 100, load));
    EXPECT_FALSE(GroupDecor::refresh("refreshkind", 7, 100, load));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(GroupDecor::refresh("refreshkind", 7, 101, load));
    // Another playlist stored its map for the kind: coming back must load again.
    EXPECT_TRUE(GroupDecor::refresh("refreshkind", 8, 5, load));
    EXPECT_TRUE(GroupDecor::refresh("refreshkind", 7, 101, load));
    EXPECT_EQ(loads, 4);
}

TEST(GroupDecorHints, CountryOfPrefix) {
    // AR stays the country AR here, unlike the hint ARB derived from the same prefix in
    // Thresholds.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {" uk ", "GB"},        {"uk", "GB"}, {"XX", std::nullopt}, {"GER", "DE"},
        {"VIP", std::nullopt}, {"AR", "AR"}, {"de", "DE"},         {"", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDecor::countryOfPrefix(in), out) << in;
}

TEST(GroupDecorHints, StartsMulti) {
    EXPECT_TRUE(GroupDecor::startsMulti("AR/EN Sport"));
    EXPECT_TRUE(GroupDecor::startsMulti("DE & AT"));
    // A third letter in the second code breaks the pattern, and a leading space is not trimmed
    // off.
    EXPECT_FALSE(GroupDecor::startsMulti("AR/ENG"));
    EXPECT_FALSE(GroupDecor::startsMulti(" AR/EN"));
}

} // namespace
} // namespace ondrel
