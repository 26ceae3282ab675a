/*
 * Tests the index that sorts groups into country buckets and the choices built on it. An Index is
 * made from a list of groups, with optional callbacks for adult groups and country badges; without
 * a badge callback the code comes from the label. From the index railKeys builds the selectable
 * keys, and resolve maps a stored selection onto them. qualifies, applies and toggleShown decide
 * by counts whether countries are offered, and Prefs keeps the choice for a playlist.
 */
#include "core/lists/groups/GroupCountry.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

using namespace ondrel;
using GroupCountry::G;

namespace {

// n groups; the first `coded` carry the code "DE" through the badge, the next `adult` are adult.
GroupCountry::Index made(int n, int coded, int adult = 0) {
    std::vector<G> gs;
    for (int i = 0; i < n; ++i) {
        // The ranges lie back to back: made(40, 10, 15) makes numbers 0 to 9 coded, 10 to 24 adult
        // and 25 to 39 plain. The id prefix carries the kind to the two callbacks below, so both
        // places must agree on it.
        const bool isAdult = i >= coded && i < coded + adult;
        const std::string id = (isAdult ? "xxx " : i < coded ? "c " : "g ") + std::to_string(i);
        gs.push_back({id, id});
    }
    return GroupCountry::Index(
        gs, [](const G& g) { return g.id.rfind("xxx", 0) == 0; },
        [](const G& g) -> std::optional<std::string> {
            if (g.id.rfind("c ", 0) == 0) return std::string("DE");
            return std::nullopt;
        });
}

} // namespace

TEST(GroupCountry, Qualifies) {
    struct Case {
        int n, coded, adult;
        bool want;
    };
    // The rows put the limits at 30 groups without the adult ones and a fifth of these coded: 6 of
    // 30 passes and 5 does not, 20 of 100 passes and 19 does not.
    const Case cases[] = {
        {0, 0, 0, false},   {30, 6, 0, true},   {30, 5, 0, false},   {29, 29, 0, false},
        {100, 5, 0, false}, {100, 20, 0, true}, {100, 19, 0, false}, {40, 10, 15, false}, // total 25
        {45, 10, 15, true}, // total 30, 10 coded
        {30, 30, 0, true},
    };
    for (const Case& c : cases) {
        const auto idx = made(c.n, c.coded, c.adult);
        EXPECT_EQ(GroupCountry::qualifies(idx), c.want) << c.n << "/" << c.coded << "/" << c.adult;
        EXPECT_EQ(idx.total(), c.n - c.adult);
        EXPECT_EQ(idx.countryLike(), c.coded);
    }
}

TEST(GroupCountry, BucketsFromDecodedLabels) {
    const std::vector<G> gs = {{"DE | Sport", "DE | Sport"},
                               {"FR | Cinema", "FR | Cinema"},
                               {"Music", "Music"},
                               {"DE | News", "DE | News"}};
    const GroupCountry::Index idx(gs);
    // The bucket for groups without a country comes last, although Music stands before the second
    // DE group in the input.
    EXPECT_EQ(idx.codes(), (std::vector<std::string>{"DE", "FR", GroupCountry::other}));
    EXPECT_EQ(idx.countries(), (std::vector<GroupCountry::Country>{
                                   {"DE", 2, "DE | Sport"}, {"FR", 1, "FR | Cinema"}, {"", 1, "Music"}}));
    EXPECT_EQ(idx.groupsOf("DE"), (std::vector<G>{gs[0], gs[3]}));
    EXPECT_EQ(idx.groupsOf(""), (std::vector<G>{gs[2]}));
    EXPECT_TRUE(idx.groupsOf("IT").empty());
    EXPECT_EQ(idx.countryOf("DE | News"), "DE");
    // An empty string means a known group without a country; nullopt, as on the next line, means
    // that the id is not in the index.
    EXPECT_EQ(idx.countryOf("Music"), "");
    EXPECT_EQ(idx.countryOf("nope"), std::nullopt);
    EXPECT_EQ(idx.countryLike(), 3);
    EXPECT_EQ(idx.ordered(), gs);
    EXPECT_TRUE(idx.adult().empty());
}

TEST(GroupCountry, BadgeAndAdultGroups) {
    const std::vector<G> gs = {{"a", "DE | A"}, {"b", "B"}, {"x", "XXX"}, {"c", "C"}};
    const GroupCountry::Index idx(
        gs, [](const G& g) { return g.id == "x"; },
        [](const G& g) -> std::optional<std::string> {
            if (g.id == "b") return std::string("de");
            if (g.id == "c") return std::string(); // an empty code is the other bucket
            return std::nullopt;                   // the label is not consulted
        });
    EXPECT_EQ(idx.adult(), (std::vector<G>{gs[2]}));
    EXPECT_EQ(idx.codes(), (std::vector<std::string>{"DE", ""}));
    EXPECT_EQ(idx.groupsOf("DE"), (std::vector<G>{gs[1]}));
    EXPECT_EQ(idx.groupsOf(""), (std::vector<G>{gs[0], gs[3]}));
    // Adult groups are in no bucket, hence nullopt rather than "".
    EXPECT_EQ(idx.countryOf("x"), std::nullopt);
}

TEST(GroupCountry, SharedIdKeepsTheLaterKey) {
    // Both groups keep their buckets, but the id can lead to one code alone, and the later entry
    // wins.
    const GroupCountry::Index idx({{"same", "DE | A"}, {"same", "FR | B"}});
    EXPECT_EQ(idx.codes(), (std::vector<std::string>{"DE", "FR"}));
    EXPECT_EQ(idx.countryOf("same"), "FR");
}

TEST(GroupCountry, EmptyIndex) {
    const GroupCountry::Index idx;
    EXPECT_TRUE(idx.codes().empty());
    EXPECT_TRUE(idx.countries().empty());
    EXPECT_EQ(GroupCountry::railKeys(idx, false), (std::vector<std::string>{GroupCountry::all}));
    EXPECT_EQ(GroupCountry::railKeys(idx, true),
              (std::vector<std::string>{GroupCountry::all, GroupCountry::fav}));
    EXPECT_FALSE(GroupCountry::qualifies(idx));
}

TEST(GroupCountry, RailKeysResolveAndIsCountry) {
    const GroupCountry::Index idx({{"1", "DE | A"}, {"2", "Music"}, {"3", "FR | B"}});
    const auto keys = GroupCountry::railKeys(idx, true);
    EXPECT_EQ(keys, (std::vector<std::string>{GroupCountry::all, GroupCountry::fav, "DE", "FR", ""}));
    // In a literal, \x01 followed directly by a letter such as a is read as the single escape
    // \x01a, which makes the text one byte shorter. The size and the first byte together rule that
    // out.
    EXPECT_EQ(GroupCountry::all.size(), 4u);
    EXPECT_EQ(GroupCountry::all[0], '\x01');

    struct Case {
        std::optional<std::string> sel;
        std::string want;
    };
    // A selection that is not among the keys falls back to all. The comparison is exact, so fr
    // does not find FR, while the empty string is a key of its own.
    const Case cases[] = {
        {std::nullopt, GroupCountry::all},
        {std::string("IT"), GroupCountry::all},
        {GroupCountry::fav, GroupCountry::fav},
        {std::string("FR"), "FR"},
        {std::string(""), ""},
        {std::string("fr"), GroupCountry::all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupCountry::resolve(c.sel, keys), c.want) << c.sel.value_or("<none>");
    EXPECT_EQ(GroupCountry::resolve(GroupCountry::fav, GroupCountry::railKeys(idx, false)),
              GroupCountry::all);

    EXPECT_TRUE(GroupCountry::isCountry(std::string("")));
    EXPECT_TRUE(GroupCountry::isCountry(std::string("DE")));
    EXPECT_FALSE(GroupCountry::isCountry(GroupCountry::all));
    EXPECT_FALSE(GroupCountry::isCountry(GroupCountry::fav));
    EXPECT_FALSE(GroupCountry::isCountry(std::nullopt));

    EXPECT_TRUE(GroupCountry::applies(30, true));
    EXPECT_FALSE(GroupCountry::applies(30, false));
    EXPECT_FALSE(GroupCountry::applies(29, true));
    EXPECT_TRUE(GroupCountry::toggleShown(30));
    EXPECT_FALSE(GroupCountry::toggleShown(29));
}

TEST(GroupCountry, PerPlaylistChoice) {
    MemoryPreferences store;
    namespace P = GroupCountry::Prefs;
    EXPECT_FALSE(P::enabled(12, store));
    EXPECT_EQ(P::lastCountry(12, "live", store), std::nullopt);

    P::setEnabled(12, true, store);
    P::setLastCountry(12, "live", std::string("DE"), store);
    P::setLastCountry(12, "movie", GroupCountry::all, store);
    P::setLastCountry(7, "live", std::string("FR"), store);
    // The key names are pinned because saved choices are found again by them; a renamed key would
    // lose them.
    EXPECT_TRUE(store.flag("grp_country_12"));
    EXPECT_EQ(store.text("grp_country_last_live_12"), "DE");
    EXPECT_TRUE(P::enabled(12, store));
    EXPECT_FALSE(P::enabled(7, store));
    EXPECT_EQ(P::lastCountry(12, "live", store), "DE");
    EXPECT_EQ(P::lastCountry(12, "movie", store), GroupCountry::all);
    EXPECT_EQ(P::lastCountry(12, "series", store), std::nullopt);
    EXPECT_EQ(P::lastCountry(7, "live", store), "FR");

    // Nullopt removes the key instead of storing an empty text, which would mean the bucket
    // without a country.
    P::setLastCountry(12, "live", std::nullopt, store);
    EXPECT_EQ(P::lastCountry(12, "live", store), std::nullopt);
    EXPECT_FALSE(store.contains("grp_country_last_live_12"));
    P::setEnabled(12, false, store);
    EXPECT_FALSE(P::enabled(12, store));

    // Set directly, so that forget has a key of another setting to clear; the entry of playlist 7
    // must survive.
    store.set("grp_singles_series_12", true);
    P::setEnabled(12, true, store);
    P::forget(12, store);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"grp_country_last_live_7"}));
}
