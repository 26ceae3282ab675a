/*
 * Checks the two texts an EpisodeRef gives for display: its short season and episode code, and its
 * title without a leading series name and code.
 */
#include "core/vod/SeriesDetail.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(EpisodeRefTest, TagPadsToTwoDigitsAndNeverCuts) {
    EXPECT_EQ((EpisodeRef{.season = 1, .episode = 2}).tag(), "S01E02");
    EXPECT_EQ((EpisodeRef{.season = 3, .episode = 105}).tag(), "S03E105");
    EXPECT_EQ((EpisodeRef{.season = 10, .episode = 120}).tag(), "S10E120");
}

// Only the first code and what stands before it are cut. If nothing would remain, the title stays
// and is just trimmed, and a title of blanks comes back as it is. Season 123 or episode 1234 is
// too long to count as a code.
TEST(EpisodeRefTest, DisplayTitleDropsTheSeriesAndCodePrefix) {
    struct Case {
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        {"Dark S01E02 - Lies", "Lies"},
        {"s1e5: Secrets", "Secrets"},
        {"Show S02E10 \u2013 The End", "The End"},
        {"Show S01E02", "Show S01E02"},
        {"S01E02 - ", "S01E02 -"},
        {"  Pilot  ", "Pilot"},
        {"Show S123E01 - X", "Show S123E01 - X"},
        {"Show S01E1234 - X", "Show S01E1234 - X"},
        {"A S01E01 - B S01E02 - C", "B S01E02 - C"},
        {"   ", "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ((EpisodeRef{.title = c.title}).displayTitle(), c.shown) << c.title;
}

} // namespace
} // namespace ondrel
