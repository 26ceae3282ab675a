/*
 * Checks the geometry that places a picture in a view. The mode and the two aspect ratios give a
 * target size, and the destination rectangle positions that size as left, top, width and height.
 * In fill mode, detected bars can enlarge the rectangle so that they fall outside the view, within
 * a limit and without uncovering an edge.
 */
#include "core/engine/FitMath.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using FitMath::Bars;

constexpr float kWide = 16.0f / 9.0f;

// The expected values carry the f suffix because the comparison is exact: 0.02f widened to double
// is not equal to the double 0.02.
TEST(FitMathTest, ConstantsAreSinglePrecision) {
    EXPECT_EQ(FitMath::BAKED_ZOOM, 1.3333334f);
    EXPECT_EQ(FitMath::SAME_AR_TOL, 0.02f);
    EXPECT_EQ(FitMath::MAX_FILL, 1.4f);
}

TEST(FitMathTest, SameAspectWithinTwoPercent) {
    struct Case {
        float a;
        float b;
        bool same;
    };
    // 1.77 and 16/9 differ by about 0.008 and count as the same, while 1.03 is too far from 1.0.
    const Case cases[] = {
        {1.77f, kWide, true},  {kWide, kWide, true}, {4.0f / 3.0f, kWide, false},
        {1.0f, 1.0199f, true}, {1.0f, 1.03f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitMath::sameAspect(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(FitMathTest, TargetSizeOfEachMode) {
    struct Case {
        const char* label;
        FitMode mode;
        float aspect;
        float w;
        float h;
        float width;
        float height;
    };
    // Zoom normally covers the view: 1000 high at 16:9 needs a width of 1777.78. When picture and
    // view already agree, covering would change nothing, so both sides grow by 4/3 instead and
    // 1600 x 900 becomes 2133.33 x 1200.
    const Case cases[] = {
        {"fit wide in square", FitMode::fit, kWide, 1000, 1000, 1000, 562.5f},
        {"fit narrow in wide", FitMode::fit, 4.0f / 3.0f, 1600, 900, 1200, 900},
        {"zoom wide in square", FitMode::zoom, kWide, 1000, 1000, 1777.78f, 1000},
        {"zoom narrow in wide", FitMode::zoom, 4.0f / 3.0f, 1600, 900, 1600, 1200},
        {"zoom same aspect enlarges by 4/3", FitMode::zoom, 1.77f, 1600, 900, 2133.33f, 1200},
        {"fill stretches", FitMode::fill, 4.0f / 3.0f, 1600, 900, 1600, 900},
    };
    for (const auto& c : cases) {
        const FitMath::Size size = FitMath::target(c.mode, c.aspect, c.w, c.h);
        EXPECT_NEAR(size.width, c.width, 0.01) << c.label;
        EXPECT_NEAR(size.height, c.height, 0.01) << c.label;
    }
}

TEST(FitMathTest, DestinationRectangle) {
    struct Case {
        const char* label;
        FitMode mode;
        float aspect;
        std::optional<Bars> bars;
        std::array<float, 4> expected;
    };
    // A view of 1600 x 900 throughout.
    const Case cases[] = {
        {"fit is centred", FitMode::fit, 4.0f / 3.0f, std::nullopt, {200, 0, 1200, 900}},
        {"zoom with agreeing aspects",
         FitMode::zoom,
         kWide,
         std::nullopt,
         {-1600.0f / 6, -150, 2133.33f, 1200}},
        {"fill without bars stretches", FitMode::fill, kWide, std::nullopt, {0, 0, 1600, 900}},
        {"fill with other aspect ignores bars",
         FitMode::fill,
         4.0f / 3.0f,
         Bars{0, 0.1f, 1, 0.9f},
         {0, 0, 1600, 900}},
        {"fill cuts letterbox bars", FitMode::fill, kWide, Bars{0, 0.1f, 1, 0.9f}, {0, -112.5f, 1600, 1125}},
        {"fill enlargement is limited and covers the view",
         FitMode::fill,
         kWide,
         Bars{0, 0, 1, 0.5f},
         {0, 0, 1600, 1260}},
        {"fill never shrinks", FitMode::fill, kWide, Bars{-0.1f, 0, 1.1f, 1}, {0, 0, 1600, 900}},
        {"fill keeps the cut picture over the right edge",
         FitMode::fill,
         kWide,
         Bars{0.5f, 0, 1, 1},
         {-640, 0, 2240, 900}},
    };
    // Bars of 0.1 above and below leave 0.8 of the height, so it grows by 1/0.8 to 1125 and the
    // top moves to -112.5. A visible half would need a factor of 2, but 1.4 is the limit, giving
    // 1260. For the cut on the left, the width becomes 2240 and the left edge stops at 1600 - 2240
    // = -640, since going further would uncover the right side.
    for (const auto& c : cases) {
        const auto rect = FitMath::destRect(c.mode, c.aspect, 1600, 900, c.bars);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(rect[i], c.expected[i], 0.05) << c.label << " at " << i;
    }
}

TEST(FitMathTest, BarsAreNearWithinTolerance) {
    const Bars bars{0.1f, 0.2f, 0.9f, 0.8f};
    EXPECT_TRUE(bars.near(Bars{0.11f, 0.2f, 0.9f, 0.8f}, 0.02f));
    // One edge that is 0.03 off is enough to fail, although the other three match exactly.
    EXPECT_FALSE(bars.near(Bars{0.1f, 0.2f, 0.9f, 0.83f}, 0.02f));
    // Absent bars are not near any rectangle, however wide the tolerance.
    EXPECT_FALSE(bars.near(std::nullopt, 1.0f));
}

} // namespace
} // namespace ondrel
