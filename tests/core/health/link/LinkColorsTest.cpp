/*
 * Checks the colour ramp that turns a score from 0 to 1 into a hex colour, and the luminance and
 * contrast figures computed from such colours.
 */
#include "core/health/link/LinkColors.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;

TEST(LinkColors, RampThroughOklab) {
    // Scores outside the range take the nearest end: -3 gives the colour of 0, and 7 that of 1.
    const struct {
        double value;
        const char* colour;
    } cases[] = {
        {0, "#D55E00"},   {-3, "#D55E00"},  {0.1, "#DD7900"}, {0.25, "#E69F00"},
        {0.4, "#EDC82F"}, {0.5, "#F0E442"}, {0.6, "#C4D853"}, {0.75, "#7DC462"},
        {0.9, "#48AD6E"}, {1, "#009E73"},   {7, "#009E73"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkColors::hex(c.value), c.colour) << c.value;
}

TEST(LinkColors, NotANumberGivesTheLastStop) {
    // Comparisons with NaN are false, so range checks do not catch it; the result still has to be
    // a valid colour.
    EXPECT_EQ(LinkColors::hex(std::numeric_limits<double>::quiet_NaN()), "#009E73");
}

TEST(LinkColors, EveryStopSurvivesTheRoundTrip) {
    for (const auto& [at, colour] : LinkColors::STOPS)
        EXPECT_EQ(LinkColors::hex(at), colour) << at;
}

TEST(LinkColors, LuminanceAndContrast) {
    EXPECT_DOUBLE_EQ(LinkColors::luminance("#000000"), 0);
    EXPECT_NEAR(LinkColors::luminance("#FFFFFF"), 1, 1e-12);
    EXPECT_DOUBLE_EQ(LinkColors::luminance("#ZZ0000"), 0); // a pair that is not hex reads as 0
    EXPECT_DOUBLE_EQ(LinkColors::luminance(""), 0);
    // The contrast ratio is (lighter + 0.05) / (darker + 0.05): white on black gives 1.05 / 0.05 =
    // 21, black on black gives 1.
    EXPECT_NEAR(LinkColors::contrastOnBlack("#FFFFFF", 0), 21, 1e-9);
    EXPECT_NEAR(LinkColors::contrastOnBlack("#000000", 0), 1, 1e-12);
}
