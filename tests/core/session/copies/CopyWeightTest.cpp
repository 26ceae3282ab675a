/*
 * Checks how a channel name is turned into a weight for its picture format and how copies are
 * ordered by it. The weight comes from words in the name, and a measured height can raise it. Two
 * orders build on that: one lists what is lighter than a given weight, the other sorts the copies
 * left after a format has failed.
 */
#include "core/session/copies/CopyWeight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using ::testing::ElementsAre;

TEST(CopyWeightTest, WeightOfAName) {
    struct Case {
        const char* name;
        int weight;
    };
    // A name without a format word weighs as fhd, which is how the glued names show that their HD
    // was not read. An underscore joins like a letter, while a space or a bracket ends the word.
    const Case cases[] = {
        {"Sport One HD", CopyWeight::hd},
        {"Sport One FHD", CopyWeight::fhd},
        {"Sport One 4K", CopyWeight::uhd},
        {"Sport One UHD", CopyWeight::uhd},
        {"Sport One 2160p", CopyWeight::uhd},
        {"Sport One HEVC", CopyWeight::hevc},
        {"Sport One H.265", CopyWeight::hevc},
        {"Sport One 480", CopyWeight::sd},
        {"Sport One SD", CopyWeight::sd},
        {"Sport One 576i", CopyWeight::sd},
        {"Sport One 1080i", CopyWeight::fhd},
        {"Sport One 720p", CopyWeight::hd},
        {"Sport One", CopyWeight::fhd},
        {"SportHD", CopyWeight::fhd}, // HD glued to a letter is no word
        {"Sport_HD", CopyWeight::fhd},
        {"Sport (HD)", CopyWeight::hd},
        {"ÖRF HD", CopyWeight::hd},
        {"4K HEVC", CopyWeight::uhd}, // the first rule that applies
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyWeight::of(c.name), c.weight) << c.name;
}

// Height only raises the weight: 2160 lifts an HD name to uhd, 1088 changes nothing, and 720 does
// not pull a 4K name down.
TEST(CopyWeightTest, AMeasuredTallPictureIsUhd) {
    EXPECT_EQ(CopyWeight::current("Sport HD", 2160), CopyWeight::uhd);
    EXPECT_EQ(CopyWeight::current("Sport HD", 1088), CopyWeight::hd);
    EXPECT_EQ(CopyWeight::current("Sport 4K", 720), CopyWeight::uhd);
}

TEST(CopyWeightTest, LighterCopiesComeNextLowerFirst) {
    const std::vector<std::string> names = {"A SD", "A 4K", "A HD", "A", "B HD", "A HEVC"};
    const std::function<std::string(const std::string&)> name = [](const std::string& n) { return n; };
    // Copies of equal weight keep their order, so A HD stays before B HD. Nothing is lighter than
    // sd, hence the empty list below.
    EXPECT_THAT(CopyWeight::lighter(names, CopyWeight::hevc, name), ElementsAre("A", "A HD", "B HD", "A SD"));
    EXPECT_THAT(CopyWeight::lighter(names, CopyWeight::sd, name), ElementsAre());
}

TEST(CopyWeightTest, FormatOrderDropsTheFailedHeavyFormatAndPrefersLowResolutions) {
    struct Item {
        std::string name;
        int64_t num;
    };
    const std::vector<Item> items = {{"A HEVC", 5}, {"A SD", 6},   {"A", 9},   {"A HD", 20},
                                     {"A FHD", 30}, {"A 1080", 4}, {"A 4K", 2}};
    const std::function<std::string(const Item&)> name = [](const Item& i) { return i.name; };
    const std::function<int64_t(const Item&)> num = [](const Item& i) { return i.num; };
    const auto names = [](const std::vector<Item>& list) {
        std::vector<std::string> out;
        for (const Item& i : list)
            out.push_back(i.name);
        return out;
    };
    // H265 failed, so the HEVC copy is dropped. Of the two 1080 formats, number 4 comes before 30
    // as seen from 5. The unmarked name comes after 4K here, though it weighs as fhd elsewhere.
    EXPECT_THAT(names(CopyWeight::formatOrder("A H265", 5, items, name, num)),
                ElementsAre("A 1080", "A FHD", "A HD", "A 4K", "A", "A SD"));
    EXPECT_THAT(names(CopyWeight::formatOrder("A 4K", 5, items, name, num)),
                ElementsAre("A 1080", "A FHD", "A HD", "A HEVC", "A", "A SD"));
}

} // namespace
} // namespace ondrel
