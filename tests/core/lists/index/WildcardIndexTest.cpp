/*
 * Checks how channel names with starred-out letters are matched to their plain or differently
 * starred counterparts. Names are first cut into cleaned words, then the index groups items by
 * scope and word lengths, and inside such a bucket words are compared unit by unit with the star
 * as a wildcard. The tests follow the same path: words and keys first, then the comparison of two
 * words, then the whole index.
 */
#include "core/lists/index/WildcardIndex.h"

#include <gtest/gtest.h>

using namespace ondrel;
using ChannelVariant::MaskIndex;

namespace {

struct Item {
    int id;
    std::string name;
    std::string scope;
};

MaskIndex<Item> indexOf(const std::vector<Item>& items) {
    return MaskIndex<Item>(
        items, [](const Item& i) { return i.name; }, [](const Item& i) { return i.scope; });
}

// The predicate marks the asking item by its id, which keeps an item from being reported as its
// own match. Ids come back in the order the index yields them, and the expectations rely on it.
std::vector<int> idsMatching(const MaskIndex<Item>& index, const Item& item) {
    std::vector<int> out;
    for (const Item& m : index.matches(item, [&](const Item& x) { return x.id == item.id; }))
        out.push_back(m.id);
    return out;
}

} // namespace

TEST(WildcardIndex, MaskedWords) {
    using W = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        W out;
    };
    // A star counts as a mask when it stands inside a word. Names ending in a star give no words
    // at all, and neither does a name without one. The region prefix and "HD" are removed before
    // the words are returned.
    const Case cases[] = {
        {"Sky Sp*rt", W({"sky", "sp*rt"})},
        {"Sky Sport*", std::nullopt},
        {"Sky *", std::nullopt},
        {"S*y 1*", std::nullopt},
        {"Sky Sport", std::nullopt},
        {"Sky S**t", W({"sky", "s**t"})}, // half of the units are letters: still a mask
        {"Sky S***", std::nullopt},
        {"DE: Sky Sp*rt HD", W({"sky", "sp*rt"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelVariant::maskedWords(c.name), c.out) << c.name;
    // The same cleaning applies here, but no star is required, so a plain name can be compared
    // with a masked one word by word.
    EXPECT_EQ(ChannelVariant::plainWords("DE: Sky Sport 1 HD"),
              (std::vector<std::string>{"sky", "sport", "1"}));
    EXPECT_TRUE(ChannelVariant::plainWords("!!").empty());
}

TEST(WildcardIndex, KeyAndNumberWords) {
    EXPECT_EQ(ChannelVariant::key("DE: Sky Sport 1 HD", std::nullopt), "de|sky sport 1");
    EXPECT_EQ(ChannelVariant::key("Sky", std::string("Deutschland")), "deu|sky");
    // A number word turns into a digit after another word, but stays when it is the whole name, as
    // the next case shows.
    EXPECT_EQ(ChannelVariant::numberWords("kanal  eins+"), "kanal 1 plus");
    EXPECT_EQ(ChannelVariant::numberWords("eins"), "eins");
}

TEST(WildcardIndex, WildEq) {
    struct Case {
        const char* a;
        const char* b;
        bool out;
    };
    // Both words need the same length, and a star stands for exactly one letter: "a*" equals "ab"
    // but not "a1". Stars may be on either side or on both.
    const Case cases[] = {
        {"ab", "a", false}, {"a*", "ab", true}, {"a*", "a1", false}, {"**", "ab", true},
        {"*", "*", true},   {"ab", "ab", true}, {"ab", "ac", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelVariant::wildEq(c.a, c.b), c.out) << c.a << " " << c.b;
    // Two empty word lists are not equal; otherwise names that yield no words would all match each
    // other.
    EXPECT_FALSE(ChannelVariant::maskedEquals({}, {}));
    EXPECT_TRUE(ChannelVariant::maskedEquals({"sky", "sp*rt"}, {"sky", "sport"}));
    EXPECT_FALSE(ChannelVariant::maskedEquals({"sky"}, {"sky", "sport"}));
}

TEST(WildcardIndex, NoStarGivesEmptyIndex) {
    // Two identical names are not enough: with no masked name among the items nothing is indexed,
    // so even the equal pair is not reported.
    const auto index = indexOf({{1, "Sky Sport", "de"}, {2, "Sky Sport", "de"}});
    EXPECT_TRUE(index.isEmpty());
    EXPECT_TRUE(idsMatching(index, {1, "Sky Sport", "de"}).empty());
}

TEST(WildcardIndex, Matches) {
    const auto index = indexOf({
        {1, "Sky Sp*rt", "de"},
        {2, "Sky Sport", "de"},
        {3, "Sky Spo1t", "de"},
        {4, "Sky Sports", "de"},
        {5, "Sky Sport", "at"},
        {6, "Sky S*ort", "de"},
        {7, "Sky Sport*", "de"},
        {8, "Sky Sport", "de"},
    });
    EXPECT_FALSE(index.isEmpty());
    // The bucket key is the scope, a bar and each word's length with a comma, so "Sky Sport" gives
    // "de|3,5,". Items 1, 2, 6 and 8 share it; item 4 has a six-letter word and item 5 another
    // scope.
    EXPECT_EQ(index.buckets().at("de|3,5,").size(), 4u);
    // A plain name finds the masked ones but not item 8, whose plain name is identical.
    EXPECT_EQ(idsMatching(index, {2, "Sky Sport", "de"}), (std::vector<int>{1, 6}));
    // A masked name finds plain and masked ones alike: "sp*rt" and "s*ort" agree because at each
    // differing place one of them has a star.
    EXPECT_EQ(idsMatching(index, {1, "Sky Sp*rt", "de"}), (std::vector<int>{2, 6, 8}));
    // Letters and digits split into words of their own: another shape, no match.
    EXPECT_TRUE(idsMatching(index, {3, "Sky Spo1t", "de"}).empty());
    EXPECT_FALSE(ChannelVariant::wildEq("sp*rt", "spo1t"));
    EXPECT_TRUE(idsMatching(index, {4, "Sky Sports", "de"}).empty());
    EXPECT_TRUE(idsMatching(index, {5, "Sky Sport", "at"}).empty());
    EXPECT_TRUE(idsMatching(index, {7, "Sky Sport*", "de"}).empty());
}
