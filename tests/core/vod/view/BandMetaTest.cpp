/*
 * Checks the text that bandMeta joins from year, rating and genre, and that an absent, empty,
 * "null" or zero part leaves no separator behind.
 */
#include "core/vod/view/BandMeta.h"

#include <gtest/gtest.h>

namespace ondrel::VodView {
namespace {

TEST(BandMetaTest, YearCutToFourRatingWithStarThenGenre) {
    EXPECT_EQ(bandMeta(std::string("20231"), std::string("7,5"), std::string("Drama")),
              "2023  \u00B7  \u2605 7.5  \u00B7  Drama");
    // The year is cut by length, so a full date gives its year too.
    EXPECT_EQ(bandMeta(std::string("2023-05-01"), std::nullopt, std::nullopt), "2023");
}

TEST(BandMetaTest, NullRatingAndEmptyPartsAreDropped) {
    EXPECT_EQ(bandMeta(std::string(""), std::string("null"), std::string("Komödie")), "Komödie");
    EXPECT_EQ(bandMeta(std::nullopt, std::string("NULL"), std::string("")), "");
    EXPECT_EQ(bandMeta(std::nullopt, std::string("0"), std::nullopt), "");
}

} // namespace
} // namespace ondrel::VodView
