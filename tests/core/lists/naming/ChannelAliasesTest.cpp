/*
 * Checks that an alias table read from JSON keeps just the usable entries and maps both names of
 * an entry to one identifier. A lookup needs the scope as well as the name, and a side that
 * carries a region also needs the channel's region to agree.
 */
#include "core/lists/naming/ChannelAliases.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(ChannelAliases, EmptyTableAnswersNothing) {
    const ChannelAliases empty;
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.canonical("Das Erste", std::nullopt, ChannelAliases::arsiv), std::nullopt);
    // Broken JSON, a root that is no object and a list of the wrong type all end in an empty
    // table, not in an error.
    EXPECT_EQ(ChannelAliases::parse("not json").count(), 0u);
    EXPECT_EQ(ChannelAliases::parse("[1]").count(), 0u);
    EXPECT_EQ(ChannelAliases::parse(R"({"girdiler":{}})").count(), 0u);
}

TEST(ChannelAliases, ParseAndMatch) {
    const auto table = ChannelAliases::parse(R"({"girdiler":[
        {"a":{"key":"Das Erste"},"b":{"key":"ARD"},"kapsam":["failover"]},
        {"durum":"dogrulanacak","a":{"key":"X"},"b":{"key":"Y"},"kapsam":["arsiv"]},
        {"a":{"key":"X"},"kapsam":["arsiv"]},
        {"a":{"key":"DE | Sky Sport"},"b":{"tam":"Sky Sport Deutschland"},"kapsam":["arsiv","failover",5]},
        {"a":{"key":"Das Erste"},"b":{"key":"ARD"},"kapsam":["arama"]}
    ]})");
    // Two of five entries survive: the first has no scope left once "failover" is dropped, the
    // second is held back by its "durum" value, and the third has no "b".
    ASSERT_EQ(table.count(), 2u);
    EXPECT_EQ(table.entries[0].scope, (std::set<std::string>{"arsiv"}));
    EXPECT_EQ(table.entries[0].a.region, "de");
    EXPECT_EQ(table.entries[0].a.root, "sky sport");

    // Identifiers number the kept entries, not the JSON ones, so the fourth entry in the text
    // answers as "alias:0".
    EXPECT_EQ(table.canonical("DE: Sky Sport HD", std::nullopt, "arsiv"), "alias:0");
    EXPECT_EQ(table.canonical("Sky Sport", std::string("DE \xE2\x9E\xBE Sport"), "arsiv"), "alias:0");
    EXPECT_EQ(table.canonical("Sky Sport", std::nullopt, "arsiv"), std::nullopt); // region missing
    EXPECT_EQ(table.canonical("Sky Sport Deutschland", std::nullopt, "arsiv"), "alias:0");
    // The entry naming "ARD" holds for "arama" alone, so the same name finds nothing in this
    // scope.
    EXPECT_EQ(table.canonical("ARD", std::nullopt, "arsiv"), std::nullopt);
    EXPECT_EQ(table.canonical("ARD HD", std::nullopt, "arama"), "alias:1");
}
