/*
 * Pins down the small values shown around a series' episodes: which block appears, the season
 * chips, the progress share, the start position and the info line. The functions are called
 * directly with plain values, and the resume row built by at() feeds both the progress and the
 * start checks.
 */
#include "core/vod/view/EpisodeMarks.h"

#include <gtest/gtest.h>

namespace ondrel::VodView {
namespace {

ResumeRow at(int64_t positionMs, int64_t durationMs) {
    return ResumeRow{.contentKey = "e", .positionMs = positionMs, .durationMs = durationMs};
}

TEST(EpisodeMarksTest, BlockStatesInOrder) {
    EXPECT_EQ(seriesBlock(true, true), SeriesBlock::seasons);
    EXPECT_EQ(seriesBlock(true, false), SeriesBlock::seasons);
    // Loading shows only while there are no seasons yet; seasons already there win over a running
    // load.
    EXPECT_EQ(seriesBlock(false, true), SeriesBlock::loading);
    EXPECT_EQ(seriesBlock(false, false), SeriesBlock::none);
}

TEST(EpisodeMarksTest, SeasonChipsHaveTwoDigitsAtLeast) {
    EXPECT_EQ(seasonChip(0), "S00");
    EXPECT_EQ(seasonChip(1), "S01");
    EXPECT_EQ(seasonChip(12), "S12");
    EXPECT_EQ(seasonChip(123), "S123");
    EXPECT_FALSE(seasonChipActs(1));
    EXPECT_TRUE(seasonChipActs(2));
}

TEST(EpisodeMarksTest, FractionFullWhenWatchedElseTheStoredShareCapped) {
    EXPECT_DOUBLE_EQ(progressFraction(false, at(1200000, 2400000)), 0.5);
    EXPECT_DOUBLE_EQ(progressFraction(true, std::nullopt), 1);
    EXPECT_DOUBLE_EQ(progressFraction(true, at(1, 100)), 1);
    // 3000 of 2000 ms would be 1.5 and is capped at 1, while a duration of zero gives 0 instead of
    // a division.
    EXPECT_DOUBLE_EQ(progressFraction(false, at(3000, 2000)), 1);
    EXPECT_DOUBLE_EQ(progressFraction(false, at(3000, 0)), 0);
    EXPECT_DOUBLE_EQ(progressFraction(false, std::nullopt), 0);
}

TEST(EpisodeMarksTest, StartKeepsTheFractionOfASecondAndIsZeroWithoutAPosition) {
    EXPECT_DOUBLE_EQ(startSeconds(at(1200000, 2400000)), 1200);
    // The start needs no duration: 1500 ms is 1.5 s even when the length is unknown.
    EXPECT_DOUBLE_EQ(startSeconds(at(1500, 0)), 1.5);
    EXPECT_DOUBLE_EQ(startSeconds(std::nullopt), 0);
}

TEST(EpisodeMarksTest, InfoLineHasWholeMinutesFromOneSecondAndTheDate) {
    EXPECT_EQ(episodeInfo(2700, std::string("07. Mai 2023"), " Min"), "45 Min  \u00B7  07. Mai 2023");
    EXPECT_EQ(episodeInfo(30, std::nullopt, " Min"), "0 Min");
    EXPECT_EQ(episodeInfo(0, std::string("07. Mai 2023"), " Min"), "07. Mai 2023");
    EXPECT_EQ(episodeInfo(0, std::nullopt, " Min"), "");
    EXPECT_EQ(episodeInfo(119, std::nullopt, " min"), "1 min");
}

} // namespace
} // namespace ondrel::VodView
