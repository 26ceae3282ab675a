#include "core/lists/order/SingletonGroups.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// `ones` one-item groups followed by groups of three items, `total` in all.
std::vector<int> counts(int ones, int total) {
    std::vector<int> v(static_cast<size_t>(total), 3);
    for (int i = 0; i < ones; ++i)
        v[static_cast<size_t>(i)] = 1;
    return v;
}

} // namespace

TEST(SingletonGroups, Detect) {
    struct Case {
        int ones, total;
        bool want;
    };
    const Case cases[] = {
        {15, 20, true},  // 1500 >= 1400
        {14, 14, false}, // fewer than 15
        {15, 22, false}, // 1500 < 1540
        {15, 21, true},  // 1500 >= 1470
        {70, 100, true}, // boundary included
        {69, 100, false}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingletonGroups::detect(counts(c.ones, c.total)), c.want) << c.ones << "/" << c.total;
    // Empty groups are not one-item groups.
    std::vector<int> withEmpty = counts(15, 15);
    withEmpty.push_back(0);
    withEmpty.push_back(0);
    EXPECT_TRUE(SingletonGroups::detect(withEmpty));
    withEmpty[0] = 0;
    EXPECT_FALSE(SingletonGroups::detect(withEmpty));
}

TEST(SingletonGroups, SameAsTitle) {
    using O = std::optional<std::string>;
    struct Case {
        O group, title;
        bool want;
    };
    const Case cases[] = {
        {"Der Pate - Teil 2", "DER PATE: TEIL 2", true},
        {"Filme: Avatar", "Avatar", true}, // the section word stripped
        {"DE | Avatar", "Avatar", true},   // the label without its code
        {"DE | Filme: Avatar", "Avatar", true},
        {"Das Erste", "Das Erste HD", false},
        {std::nullopt, "Avatar", false},
        {"Avatar", std::nullopt, false},
        {"   ", "Avatar", false},
        {"Avatar", " \n ", false},
        {"!!!", "!!!", false}, // a title of punctuation only
        {"Amélie", "AMELIE", true},
        {"Filme", "Filme", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingletonGroups::sameAsTitle(c.group, c.title), c.want)
            << c.group.value_or("<none>") << " / " << c.title.value_or("<none>");
}

TEST(SingletonGroups, KeypadLetters) {
    struct Case {
        const char* in;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"2", "ABC"},        {"7", "PQRS"},       {"9", "WXYZ"},      {"1", std::nullopt},
        {"0", std::nullopt}, {"a", std::nullopt}, {"", std::nullopt}, {"22", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingletonGroups::t9(c.in), c.want) << c.in;
}

TEST(SingletonGroups, JumpIndex) {
    struct Case {
        std::vector<std::string> names;
        const char* letters;
        int want;
    };
    const Case cases[] = {
        {{"Arte", "BBC", "CNN"}, "bc", 1},
        {{"Arte", "BBC", "CNN"}, "def", -1},
        {{"  3sat", "ARD"}, "3", 0},
        {{"\u00D6lfilm"}, "o", 0},
        {{"!!!", "...", "Zdf"}, "WXYZ", 2}, // names without letters are passed over
        {{"-- Arte", "Bayern"}, "A", 0},    // decoration before the first letter does not count
        {{"A1 B"}, "B", -1},                // only the first letter or number is looked at
        {{}, "A", -1},
        {{"Arte"}, "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingletonGroups::jumpIndex(c.names, c.letters), c.want) << c.letters;
    // A keypad key jumps through its letters.
    EXPECT_EQ(SingletonGroups::jumpIndex({"Arte", "Nick", "Pro7", "RTL"}, *SingletonGroups::t9("7")), 2);
}
