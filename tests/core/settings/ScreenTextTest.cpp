/*
 * Checks the screen description: points times scale, cut to whole pixels, then the scale cut to a
 * whole number. 1440 by 900 at 1.5 gives 2160 by 1350 and "1x".
 */
#include "core/settings/ScreenText.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(ScreenTextTest, DevicePixelsAndWholeScale) {
    EXPECT_EQ(ScreenText::describe(ScreenText::Screen{1440, 900, 2}), "2880 \u00d7 1800 \u00b7 2x");
    EXPECT_EQ(ScreenText::describe(ScreenText::Screen{1440, 900, 1.5}), "2160 \u00d7 1350 \u00b7 1x");
    EXPECT_EQ(ScreenText::describe(ScreenText::Screen{1366.6, 768.9, 1}), "1366 \u00d7 768 \u00b7 1x");
}

TEST(ScreenTextTest, NoScreenIsADash) {
    EXPECT_EQ(ScreenText::describe(std::nullopt), "\u2013");
}

} // namespace
} // namespace ondrel
