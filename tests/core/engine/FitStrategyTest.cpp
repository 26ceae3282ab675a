/*
 * Checks the decisions that lie between the chosen fit mode and the way a picture is shown.
 * Picture size splits the cases: above the size boundary the texture path is not used, and zoom
 * and fill fall back to fit. The switch, the vetoes and the plain flags can each prevent the
 * special modes independently of size, and the note tells when a chosen mode is lost because of
 * size.
 */
#include "core/engine/FitStrategy.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(FitStrategyTest, HighResolutionBoundary) {
    struct Case {
        int64_t w;
        int64_t h;
        bool highRes;
        bool texture;
    };
    // 1920 x 1088 is the last size below the boundary and one more row crosses it. A zero or
    // negative width is not high resolution even with a height of 5000. In every row the texture
    // answer is the opposite of the high-resolution one.
    const Case cases[] = {
        {1920, 1088, false, true}, {1920, 1089, true, false}, {3840, 2160, true, false},
        {0, 5000, false, true},    {-1, 5000, false, true},   {100000, 100000, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitStrategy::isHighRes(c.w, c.h), c.highRes) << c.w << "x" << c.h;
        EXPECT_EQ(FitStrategy::usesTexture(c.w, c.h), c.texture) << c.w << "x" << c.h;
    }
}

TEST(FitStrategyTest, EffectiveModeFallsBackToFit) {
    struct Case {
        const char* label;
        FitMode mode;
        int64_t w;
        int64_t h;
        bool plainA;
        bool plainB;
        FitMode expected;
    };
    // Each fallback row meets a single condition, size or one of the two flags, which shows that
    // any one of them is enough to force fit.
    const Case cases[] = {
        {"zoom at 4K", FitMode::zoom, 3840, 2160, false, false, FitMode::fit},
        {"zoom at full HD", FitMode::zoom, 1920, 1080, false, false, FitMode::zoom},
        {"fill with first flag", FitMode::fill, 1280, 720, true, false, FitMode::fit},
        {"fill with second flag", FitMode::fill, 1280, 720, false, true, FitMode::fit},
        {"fit stays fit", FitMode::fit, 640, 360, false, false, FitMode::fit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitStrategy::effectiveMode(c.mode, c.w, c.h, c.plainA, c.plainB), c.expected) << c.label;
}

TEST(FitStrategyTest, NoteNeededOnlyForChosenModesOfLargePictures) {
    EXPECT_FALSE(FitStrategy::noteNeeded(FitMode::fill, 1920, 1088));
    EXPECT_TRUE(FitStrategy::noteNeeded(FitMode::fill, 1920, 1089));
    // Fit loses nothing on a large picture, so there is nothing to report even at 3840 x 2160.
    EXPECT_FALSE(FitStrategy::noteNeeded(FitMode::fit, 3840, 2160));
}

TEST(FitStrategyTest, WantTextureNeedsTheSwitchAndNoVeto) {
    struct Case {
        FitMode mode;
        bool enabled;
        bool vetoA;
        bool vetoB;
        int64_t w;
        int64_t h;
        bool expected;
    };
    // The first row meets every condition and the next five each break one: the switch, either
    // veto, the mode or the size. A size of 0 x 0 does not block the texture, so the decision can
    // be made before the dimensions are known.
    const Case cases[] = {
        {FitMode::zoom, true, false, false, 1920, 1080, true},
        {FitMode::zoom, false, false, false, 1920, 1080, false},
        {FitMode::zoom, true, true, false, 1920, 1080, false},
        {FitMode::zoom, true, false, true, 1920, 1080, false},
        {FitMode::fit, true, false, false, 1920, 1080, false},
        {FitMode::fill, true, false, false, 3840, 2160, false},
        {FitMode::fill, true, false, false, 0, 0, true},
    };
    for (const auto& c : cases) {
        // The three flags are printed without separators, so "100" means enabled with no veto.
        EXPECT_EQ(FitStrategy::wantTexture(c.mode, c.enabled, c.vetoA, c.vetoB, c.w, c.h), c.expected)
            << rawValue(c.mode) << " " << c.enabled << c.vetoA << c.vetoB << " " << c.w << "x" << c.h;
    }
}

TEST(FitModeTest, RawValues) {
    EXPECT_EQ(fitModeFromRaw(0), FitMode::fit);
    EXPECT_EQ(fitModeFromRaw(2), FitMode::fill);
    // Out-of-range numbers are refused here and not limited, so a caller that wants the nearest
    // mode must clamp before converting.
    EXPECT_EQ(fitModeFromRaw(3), std::nullopt);
    EXPECT_EQ(fitModeFromRaw(-1), std::nullopt);
}

} // namespace
} // namespace ondrel
