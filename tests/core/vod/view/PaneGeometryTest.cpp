/*
 * Fixes the numbers of the pane layout: how many grid columns fit and how wide they get, how wide
 * a poster is, and which way a step to the neighbour goes in right-to-left languages.
 */
#include "core/vod/view/PaneGeometry.h"

#include <gtest/gtest.h>

namespace ondrel::VodView {
namespace {

TEST(PaneGeometryTest, GridFitsColumnsOfAtLeast150AndWidensThemTo210) {
    EXPECT_EQ(gridColumns(150).count, 1);
    EXPECT_DOUBLE_EQ(gridColumns(150).width, 150);
    // 2 × 150 + 18 = 318: two columns exactly.
    EXPECT_EQ(gridColumns(318).count, 2);
    EXPECT_DOUBLE_EQ(gridColumns(318).width, 150);
    EXPECT_EQ(gridColumns(317).count, 1);
    EXPECT_DOUBLE_EQ(gridColumns(317).width, 210);
    // Two columns of 211 would be wider than allowed: they stop at 210 and the grid centres.
    EXPECT_EQ(gridColumns(440).count, 2);
    EXPECT_DOUBLE_EQ(gridColumns(440).width, 210);
    // Six columns need 6 × 150 + 5 × 18 = 990, and a seventh would need 1158.
    EXPECT_EQ(gridColumns(1000).count, 6);
    EXPECT_NEAR(gridColumns(1000).width, (1000 - 5 * 18) / 6.0, 1e-9);
}

TEST(PaneGeometryTest, TooNarrowAGridStillHasOneColumnOfWhatThereIs) {
    EXPECT_EQ(gridColumns(90).count, 1);
    EXPECT_DOUBLE_EQ(gridColumns(90).width, 90);
}

TEST(PaneGeometryTest, PosterWidthHasAFloorThatTheWidthLimitBreaks) {
    // The height alone would give 42 % of 400, which is 168, so the floor of 220 applies.
    EXPECT_DOUBLE_EQ(posterWidth(1000, 400), 220);
    EXPECT_DOUBLE_EQ(posterWidth(1200, 900), 336);
    EXPECT_DOUBLE_EQ(posterWidth(2000, 900), 378);
    // 28 % of the width, 168, wins here even though it lies below the floor.
    EXPECT_DOUBLE_EQ(posterWidth(600, 900), 168);
}

TEST(PaneGeometryTest, NeighbourStepSwapsOnlyInArabicAndPersian) {
    EXPECT_EQ(neighbourOffset(-1, "de"), -1);
    EXPECT_EQ(neighbourOffset(+1, "de"), +1);
    EXPECT_EQ(neighbourOffset(-1, "ar"), +1);
    EXPECT_EQ(neighbourOffset(+1, "ar"), -1);
    EXPECT_EQ(neighbourOffset(-1, "fa"), +1);
    EXPECT_EQ(neighbourOffset(+1, "tr"), +1);
}

} // namespace
} // namespace ondrel::VodView
