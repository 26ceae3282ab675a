/*
 * Builds small live-channel layers from hand-made channels and compares their per-channel columns,
 * position lookups and alphabetical ranks with expected values. A helper derives the group table
 * from the channels themselves, so a test states just its channels and, where needed, an alias
 * table. Entry i of a column belongs to channel i of the input, which is what the tests index by.
 * Rank lists live in a cache shared by the whole process, so the test that counts cached layers
 * first brings that cache to a known state and then depends on the exact order of its calls.
 */
#include "core/lists/index/LiveLayer.h"

#include "core/lists/naming/ChannelVariant.h"
#include "tests/support/ChannelBuilder.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// The group titles are copied out in channel order before the channels are moved into the layer;
// collecting them afterwards would read a moved-from vector. A channel without a group contributes
// an empty optional, so titles and channels stay the same length.
std::shared_ptr<LiveLayer> layerOf(std::vector<Channel> channels, const ChannelAliases& aliases = {}) {
    std::vector<std::optional<std::string>> titles;
    for (const Channel& c : channels)
        titles.push_back(c.grp);
    auto groups = GroupTable::build(titles, {}, {}, {});
    return std::make_shared<LiveLayer>(std::move(channels), *groups, aliases);
}

} // namespace

TEST(LiveLayer, SortTitle) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Leading symbols go until the first letter or digit, so "(12) Monkeys" loses its opening
    // bracket but keeps the closing one. A title made of symbols alone comes back whole, not as an
    // empty sort key.
    const Case cases[] = {
        {"(12) Monkeys", "12) Monkeys"},
        {"***", "***"},
        {"[FR] TF1", "FR] TF1"},
        {"...Zdf", "Zdf"},
        {"#", "#"},
        {"", ""},
        {"\xCC\x81x", "\xCC\x81x"}, // a leading mark counts as a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListSort::sortTitle(c.in), c.out) << c.in;
}

TEST(LiveLayer, Compare) {
    // Letter case does not separate two titles: the result must be exactly 0, which is what lets
    // "A" and "a" share a rank further down.
    EXPECT_EQ(ListSort::compare("abc", "ABC", std::nullopt), 0);
    EXPECT_LT(ListSort::compare("a", "b", std::string("de")), 0);
    // Swedish sorts "ö" after "z", German beside "o".
    EXPECT_GT(ListSort::compare("\xC3\xB6", "z", std::string("sv")), 0);
    EXPECT_LT(ListSort::compare("\xC3\xB6", "z", std::string("de")), 0);
}

TEST(LiveLayer, FieldsPerChannel) {
    auto layer = layerOf(
        {test::channel("1", "DE: Sky Sport 1 HD", std::string("DE | Sport")), test::channel("2", "!!!")});
    ASSERT_EQ(layer->count(), 2u);
    // The key is the region "de", a bar and the cleaned name: the prefix and "HD" are gone. The
    // display name below loses just the prefix, and the normalised name keeps both and is merely
    // lower-cased.
    EXPECT_EQ(layer->variantKey()[0], "de|sky sport 1");
    EXPECT_EQ(layer->variantKey()[0], ChannelVariant::key("DE: Sky Sport 1 HD", std::string("DE | Sport")));
    EXPECT_EQ(layer->family()[0], layer->variantKey()[0]); // no alias table: the variant key
    EXPECT_EQ(layer->tvName()[0], "Sky Sport 1 HD");
    EXPECT_EQ(layer->normName()[0], "de: sky sport 1 hd");
    EXPECT_EQ(layer->variantKey()[1], "|"); // nothing to match on: region key and "|" only
    // The family is absent here instead of "|", a value that all channels with nothing to match on
    // would otherwise share as if they were variants of each other.
    EXPECT_EQ(layer->family()[1], std::nullopt);
}

TEST(LiveLayer, AliasFamily) {
    ChannelAliases aliases;
    aliases.entries.push_back({{std::nullopt, std::nullopt, std::string("sky sport 1 hd")},
                               {std::nullopt, std::nullopt, std::string("sky sport eins")},
                               {ChannelAliases::arama}});
    // The expected family is asked from the table with the same scope, so the test does not depend
    // on how the identifier is spelled. The last check then proves that the alias, not the variant
    // key, supplied it.
    const auto family = aliases.canonical("Sky Sport 1 HD", std::nullopt, ChannelAliases::arama);
    ASSERT_TRUE(family);
    auto layer = layerOf({test::channel("1", "Sky Sport 1 HD")}, aliases);
    EXPECT_EQ(layer->family()[0], family);
    EXPECT_NE(layer->family()[0], layer->variantKey()[0]);
}

TEST(LiveLayer, Positions) {
    auto layer = layerOf({test::channel("1", "A", std::string("G")),
                          test::channel("1", "B", std::string("G")), test::channel("2", "C")});
    struct Case {
        Channel c;
        long pos;
    };
    // A position is found through the id, and then name and group must agree with the channel
    // standing there. Id "1" leads to position 0, named "A", so asking for "B" gives -1 although
    // that channel sits at position 1.
    const Case cases[] = {
        {test::channel("1", "A", std::string("G")), 0},
        {test::channel("1", "B", std::string("G")), -1}, // the first position of the id wins
        {test::channel("1", "A"), -1},                   // group present in the layer, absent in the ask
        {test::channel("2", "C", std::string("G")), -1}, // and the reverse
        {test::channel("2", "C"), 2},
        {test::channel("1", "A", std::string("H")), -1},
        {test::channel("9", "A", std::string("G")), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer->posOf(c.c), c.pos) << c.c.id << " " << c.c.name;
    // This lookup goes by the id alone, with no check of name or group.
    EXPECT_EQ(layer->channelPos("1"), 0);
    EXPECT_EQ(layer->channelPos("x"), -1);
}

TEST(LiveLayer, RanksAreDenseAndCached) {
    auto layer = layerOf(
        {test::channel("1", "b"), test::channel("2", "A"), test::channel("3", "a"), test::channel("4", "C")});
    auto ranks = layer->azRank(std::nullopt);
    // "A" and "a" tie at rank 0, "b" gets 1 and "C" gets 2. The tie leaves no gap: the rank after
    // it is 1, not 2.
    EXPECT_EQ(*ranks, (std::vector<int32_t>{1, 0, 0, 2}));
    EXPECT_EQ(layer->azRank(std::nullopt).get(), ranks.get()); // the cached list, not a new sort
    // Values are compared here, not pointers, because another language is a list of its own even
    // when the order comes out the same.
    EXPECT_EQ(*layer->azRank(std::string("de")), *ranks);
    EXPECT_TRUE(layerOf({})->azRank(std::nullopt)->empty());
}

TEST(LiveLayer, RankCacheEmptiesPastFiveLayers) {
    // The cache is process-wide: first bring it to a known state, just emptied.
    for (int i = 0; i < 6 && LiveLayer::cachedRankLayers() != 1; ++i)
        layerOf({test::channel("1", "warm")})->azRank(std::nullopt);
    // Each warm-up pass ranks a fresh layer. Starting from two cached layers, the count goes 3, 4,
    // 5 and then back to 1, so six passes are enough. The warm-up entry still counts after its
    // temporary layer is gone.
    ASSERT_EQ(LiveLayer::cachedRankLayers(), 1u);
    std::vector<std::shared_ptr<LiveLayer>> layers;
    for (const char* name : {"x0", "x1", "x2", "x3", "x4", "x5"})
        layers.push_back(layerOf({test::channel("1", name)}));
    // Four new layers join the warm-up entry, which fills the cache to five without emptying it.
    for (int i = 0; i < 4; ++i)
        layers[static_cast<size_t>(i)]->azRank(std::nullopt);
    EXPECT_EQ(LiveLayer::cachedRankLayers(), 5u);
    // Layer 0 is already cached, so this call leaves the count at five. Holding on to the list
    // keeps its address in use, without which the pointer comparison at the end could meet a new
    // list at the old address.
    auto before = layers[0]->azRank(std::nullopt);
    layers[5]->azRank(std::nullopt); // a sixth layer empties the cache first
    EXPECT_EQ(LiveLayer::cachedRankLayers(), 1u);
    // Layers 1 to 4 join layer 5, giving five again; layer 0 is left out on purpose, since its
    // list must be sorted anew at the end.
    for (int i = 1; i < 5; ++i)
        layers[static_cast<size_t>(i)]->azRank(std::nullopt);
    EXPECT_EQ(LiveLayer::cachedRankLayers(), 5u);
    layers[1]->azRank(std::string("fr")); // a new language of a cached layer empties it too
    EXPECT_EQ(LiveLayer::cachedRankLayers(), 1u);
    EXPECT_NE(layers[0]->azRank(std::nullopt).get(), before.get()); // sorted again
}

TEST(LiveLayer, LargeListsAgreeWithTheRulesPerChannel) {
    // Large layers are filled in slices at once; every entry must still be its own channel's.
    std::vector<Channel> channels;
    // Names get " HD" unless i is a multiple of 3, and multiples of 5 have no group, so
    // neighbouring entries differ in name, group or both and a shifted slice would show.
    for (int i = 0; i < 9000; ++i)
        channels.push_back(test::channel(
            std::to_string(i), "DE: Kanal " + std::to_string(i) + (i % 3 ? " HD" : ""),
            i % 5 ? std::optional<std::string>("DE | Gruppe " + std::to_string(i % 50)) : std::nullopt));
    // The helper takes its vector by value, so the test keeps its own channels to compare with.
    auto layer = layerOf(channels);
    ASSERT_EQ(layer->count(), channels.size());
    // A step of 7 shares no factor with 3 or 5, so the sample still meets each mix of suffix and
    // group.
    for (size_t i = 0; i < channels.size(); i += 7) {
        const Channel& c = channels[i];
        EXPECT_EQ(layer->variantKey()[i], ChannelVariant::key(c.name, c.grp)) << i;
        EXPECT_EQ(layer->names()[i], c.name);
        EXPECT_EQ(layer->grps()[i], c.grp);
        EXPECT_EQ(layer->posOf(c), static_cast<long>(i));
        // The prefix leaves the display name just where a group backs it up: channel 7 has a group
        // and reads "Kanal 7 HD", channel 0 has none and stays "DE: Kanal 0".
        std::string title = c.grp ? "" : "DE: ";
        title.append("Kanal ").append(std::to_string(i)).append(i % 3 ? " HD" : "");
        EXPECT_EQ(layer->tvName()[i], title);
    }
}
