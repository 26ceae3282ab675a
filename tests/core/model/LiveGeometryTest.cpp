/*
 * Pins the window layout with a table of worked sizes, then checks how a margin is rounded and,
 * over a grid of sizes, two bounds.
 */
#include "core/model/window/LiveGeometry.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

struct Row {
    int64_t w, h, listW, rightX, rightW, previewH, previewW, previewX, infoY, infoH;
};

TEST(LiveGeometryTest, GivesTheWorkedValues) {
    // In each row rightX is listW + 16 and rightW is w - rightX - 16. At 2000 x 600 the height
    // limits the preview, which is then centred: 976 + (1008 - 757) / 2 = 1101.
    const Row rows[] = {
        {1290, 840, 619, 635, 639, 359, 638, 635, 387, 437},
        {1600, 900, 768, 784, 800, 450, 800, 784, 478, 406},
        {2000, 600, 960, 976, 1008, 426, 757, 1101, 454, 130},
        {300, 300, 144, 160, 124, 69, 122, 161, 97, 187},
    };
    for (const Row& r : rows) {
        const LiveGeometry g = LiveGeometry::of(r.w, r.h);
        const LiveGeometry expected{r.w,        r.h,        r.listW,    r.rightX, r.rightW,
                                    r.previewH, r.previewW, r.previewX, r.infoY,  r.infoH};
        EXPECT_EQ(g, expected) << r.w << " x " << r.h;
    }
}

TEST(LiveGeometryTest, HalvesAnOddMarginWithTruncation) {
    const LiveGeometry g = LiveGeometry::of(1290, 840);
    // The margin is 639 - 638 = 1, and 1 / 2 is 0 in integers, so the preview starts at rightX.
    EXPECT_EQ(g.rightW - g.previewW, 1);
    EXPECT_EQ(g.previewX, g.rightX);
}

TEST(LiveGeometryTest, KeepsTheCardAtLeastItsSmallestHeight) {
    // Odd steps make both sides alternate between even and odd sizes.
    for (int64_t w = 300; w <= 3000; w += 37) {
        for (int64_t h = 300; h <= 2000; h += 41) {
            const LiveGeometry g = LiveGeometry::of(w, h);
            EXPECT_GE(g.infoH, LiveGeometry::kMinCardH) << w << " x " << h;
            EXPECT_LE(g.previewW, g.rightW) << w << " x " << h;
        }
    }
}

} // namespace
} // namespace ondrel
