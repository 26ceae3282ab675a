/*
 * Tests what can be learned from a whole list rather than from one title. SectionCtx looks at all
 * titles of a section and decides whether bare codes without a separator can be believed at a
 * given position. The evidence part looks at the channel names inside each group and derives a
 * code and an Argentine share from them. Small helpers turn plain vectors into the index-based
 * accessors that evidence takes.
 */
#include "core/lists/groups/GroupIdentityParser.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SectionCtx, Learn) {
    using V = std::vector<std::string>;
    // The flags stand for a code in front, after "VOD", and at the end. Three of five titles with
    // a known code in front are enough, three of six are not, and two titles with different codes
    // are too few. Titles made of the code alone, or with a bar beside it, teach nothing.
    const std::pair<V, SectionCtx> cases[] = {
        {{"DE Sport", "TR Spor", "FR Sport"}, {true, false, false}},
        {{"DE Sport", "DE Film"}, {}},
        {{"DE Sport", "IT Calcio"}, {}},
        {{"DE Sport", "TR Spor", "FR Sport", "XX Sport", "QQ Film"}, {true, false, false}},
        {{"DE Sport", "TR Spor", "FR Sport", "XX Sport", "QQ Film", "ZZ Film"}, {}},
        {{"Sport", "DE", "TR", "FR"}, {}},
        {{"VOD DE Action", "VOD TR Aksiyon"}, {false, true, false}},
        {{"Sport DE", "Spor TR", "Kino PL"}, {false, false, true}},
        {{"Sport | DE", "Spor | TR", "Kino | PL"}, {}},
        {{"DE | Sport", "TR | Spor", "FR | Sport"}, {}},
        {{}, {}},
    };
    for (const auto& [titles, ctx] : cases)
        EXPECT_EQ(SectionCtx::learn(titles), ctx) << (titles.empty() ? "" : titles[0]);
}

struct Channel {
    std::optional<std::string> group;
    std::string name;
};

// The accessors hold the channels by reference and are asked by position, so the vector must stay
// alive and unchanged during the call.
std::unordered_map<std::string, GroupEv> evidenceOf(const std::vector<Channel>& channels,
                                                    const std::unordered_set<std::string>& arGroups = {}) {
    return GroupIdentityParser::evidence(
        channels.size(), [&](size_t i) { return channels[i].group; },
        [&](size_t i) { return channels[i].name; }, arGroups);
}

std::vector<Channel> named(const std::string& group, const std::vector<std::string>& names) {
    std::vector<Channel> out;
    for (const auto& n : names)
        out.push_back({group, n});
    return out;
}

TEST(GroupEvidence, ContentCode) {
    // Four of five names with the same code settle it, three of five do not. Four of four fail
    // too, because the group is too small, whatever the share. The title "Deutschland Sport" gets
    // no content code even at five of five, yet its total is still counted.
    auto four = evidenceOf(named("Ulusal", {"TR: Kanal D", "TR: Show", "TR: ATV", "TR: Star", "Fox"}));
    EXPECT_EQ(four.at("Ulusal"), (GroupEv{5, std::string("TR"), 0}));
    auto three = evidenceOf(named("Ulusal", {"TR: Kanal D", "TR: Show", "TR: ATV", "Star", "Fox"}));
    EXPECT_EQ(three.at("Ulusal").contentCode, std::nullopt);
    auto small = evidenceOf(named("Ulusal", {"TR: Kanal D", "TR: Show", "TR: ATV", "TR: Star"}));
    EXPECT_EQ(small.at("Ulusal").contentCode, std::nullopt);
    auto mnemonic = evidenceOf(named("Deutschland Sport", {"DE: A", "DE: B", "DE: C", "DE: D", "DE: E"}));
    EXPECT_EQ(mnemonic.at("Deutschland Sport").contentCode, std::nullopt);
    EXPECT_EQ(mnemonic.at("Deutschland Sport").total, 5);
    auto plain = evidenceOf(named("Kids", {"A", "B"}));
    EXPECT_EQ(plain.at("Kids"), (GroupEv{2, std::nullopt, 0}));
}

TEST(GroupEvidence, ArgentineShare) {
    // The share is matching names over all names of the group, here two of three, and one of two
    // below. It is worked out only for groups in the given set, so the last case stays at 0 with a
    // name that would count.
    auto ev = evidenceOf(named("Futbol AR", {"TyC Sports", "Telefe HD", "ESPN 2"}), {"Futbol AR"});
    EXPECT_DOUBLE_EQ(ev.at("Futbol AR").argShare, 2.0 / 3.0);
    auto a24 = evidenceOf(named("Futbol AR", {"A24", "A24 HD"}), {"Futbol AR"});
    EXPECT_DOUBLE_EQ(a24.at("Futbol AR").argShare, 0.5);
    auto outside = evidenceOf(named("Futbol", {"TyC Sports"}), {"Futbol AR"});
    EXPECT_DOUBLE_EQ(outside.at("Futbol").argShare, 0.0);
}

TEST(GroupEvidence, ChannelsWithoutGroupCountNowhere) {
    // The channel without a group neither creates an entry nor adds to the total of "G".
    auto ev = evidenceOf({{std::nullopt, "TR: A"}, {"G", "TR: B"}});
    EXPECT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev.at("G").total, 1);
}

TEST(GroupEvidence, ArToken) {
    // AR must stand as a word of its own; the start of "Arabic" is not enough.
    EXPECT_TRUE(GroupIdentityParser::hasArToken("AR | Futbol"));
    EXPECT_FALSE(GroupIdentityParser::hasArToken("Arabic"));
}

} // namespace
} // namespace ondrel
