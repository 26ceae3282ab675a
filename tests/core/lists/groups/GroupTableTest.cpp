/*
 * Builds group tables from live titles, film and series pairs and per-title evidence, then reads
 * the groups back by section, raw title or id. Every table comes whole from one build call, and
 * the tests query it afterwards without changing it. The cases pin the order of groups, what wins
 * when keys collide, the decoded labels and the flag that hides a section's badges.
 */
#include "core/lists/groups/GroupTable.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Pairs = std::vector<GroupTable::Pair>;
using Titles = std::vector<std::optional<std::string>>;

TEST(GroupTable, LiveGroupsInFirstAppearanceOrder) {
    // A missing title makes no group and uses up no order number, and the second "A" joins the
    // first, so "C" gets order 2 although it stands fifth.
    const auto t = GroupTable::build({"A", std::nullopt, "B", "A", "C"}, {}, {}, {});
    const auto& live = t->groups(Section::live);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0]->raw, "A");
    EXPECT_EQ(live[1]->raw, "B");
    EXPECT_EQ(live[2]->raw, "C");
    EXPECT_EQ(live[2]->order, 2);
    EXPECT_EQ(t->count(), 3u);
}

TEST(GroupTable, SectionsAndRawLookups) {
    // Pairs are id then title. Both "f1" entries stay as groups, which makes three film groups,
    // but looking up the id finds the later one, "Drama"; "Action" is still found by its title.
    // For a title found in both live and film, byRaw answers with the live group.
    const auto t =
        GroupTable::build({"DE | Sport"}, {{"DE | Sport", "DE | Sport"}, {"f1", "Action"}, {"f1", "Drama"}},
                          {{"s1", "Comedy"}}, {});
    EXPECT_EQ(t->byRaw("DE | Sport")->section, Section::live);
    EXPECT_EQ(t->group(Section::film, std::string("DE | Sport"))->section, Section::film);
    EXPECT_EQ(t->group(Section::film, std::string("f1"))->raw, "Drama");
    EXPECT_EQ(t->group(Section::film, std::string("Action"))->raw, "Action");
    EXPECT_EQ(t->groups(Section::film).size(), 3u);
    EXPECT_EQ(t->group(Section::serie, std::string("Comedy"))->id, "s1");
    EXPECT_EQ(t->group(Section::serie, std::string("s1"))->raw, "Comedy");
    EXPECT_EQ(t->group(Section::serie, std::nullopt), nullptr);
    EXPECT_EQ(t->byRaw("missing"), nullptr);
}

TEST(GroupTable, DecodedGroup) {
    // The heavy bar vanishes from clean but becomes " | " in cleanGroup. "SW" shows that a label
    // can carry a code while the identity is not primary, and then the chip stays empty.
    const auto t = GroupTable::build({"DE┃SPORT", "SW | Sports", "ADULT XXX"}, {}, {}, {});
    const auto de = t->group(Section::live, std::string("DE┃SPORT"));
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->clean, "DESPORT");
    EXPECT_EQ(de->cleanGroup, "DE | SPORT");
    EXPECT_EQ(de->lbl.code, "DE");
    EXPECT_EQ(de->lbl.text, "SPORT");
    EXPECT_EQ(de->chip, "DE");
    EXPECT_EQ(de->displayCode(), "DE");
    const auto sw = t->group(Section::live, std::string("SW | Sports"));
    EXPECT_EQ(sw->lbl.code, "SW");
    EXPECT_FALSE(sw->identity.primary());
    EXPECT_EQ(sw->chip, "");
}

TEST(GroupTable, BadgeFlags) {
    struct Case {
        int groups;
        int coded;
        bool hidden;
    };
    // Badges are hidden when too few groups carry a code: 14 of 100 hides them, 15 of 100 does
    // not. With no coded group at all the flag stays false.
    for (const auto& c : {Case{10, 1, true}, Case{10, 2, false}, Case{100, 14, true}, Case{100, 15, false},
                          Case{7, 0, false}}) {
        Pairs films;
        for (int i = 0; i < c.groups; ++i) {
            const std::string name =
                i < c.coded ? "DE | Topic " + std::to_string(i) : "Topic " + std::to_string(i);
            films.emplace_back(name, name);
        }
        const auto t = GroupTable::build({}, films, {}, {});
        EXPECT_EQ(t->badgesHidden()[Section::film], c.hidden) << c.groups << "/" << c.coded;
        EXPECT_FALSE(t->badgesHidden()[Section::live]);
    }
}

TEST(GroupTable, LiveDisplayCodeOfUnknownTitle) {
    const auto t = GroupTable::build({"A"}, {}, {}, {});
    // The title is not in the table, so its code has to come from the text itself.
    EXPECT_EQ(t->liveDisplayCode("FR | Cinéma"), "FR");
    EXPECT_EQ(t->liveDisplayCode("A"), std::nullopt);
}

TEST(GroupTable, EmptyTableIsOutOfDate) {
    // The version -1 lies below the version of a built table, which is at least 0, so the two
    // can't be mistaken for each other.
    EXPECT_EQ(GroupTable::empty()->hintsVersion(), -1);
    EXPECT_EQ(GroupTable::empty()->count(), 0u);
    EXPECT_TRUE(GroupTable::empty()->groups(Section::serie).empty());
    EXPECT_GE(GroupTable::build({}, {}, {}, {})->hintsVersion(), 0);
}

TEST(GroupTable, EvidenceReachesLiveGroups) {
    // The title holds no code, so TR can only come from the evidence, and the rule list records
    // that source.
    const auto t = GroupTable::build({"Ulusal"}, {}, {}, {{"Ulusal", GroupEv{6, std::string("TR"), 0}}});
    const auto g = t->group(Section::live, std::string("Ulusal"));
    EXPECT_EQ(g->displayCode(), "TR");
    EXPECT_EQ(g->identity.rules, std::vector<std::string>{"R-CONTENT"});
}

} // namespace
} // namespace ondrel
