/*
 * Saves a window frame to in-memory preferences and restores it against a list of screens. The
 * size comes back within limits, and a position comes with it just when the frame can be seen on a
 * given screen.
 */
#include "core/model/window/WindowFrame.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Rect = WindowFrame::Rect;

TEST(WindowFrameTest, SavedFrameComesBackOnItsScreen) {
    MemoryPreferences prefs;
    // Nothing is saved yet, so there is no placement at all; that differs from a placement without
    // a position.
    EXPECT_FALSE(WindowFrame::restore(prefs, {{0, 0, 1920, 1080}}));
    WindowFrame::save(prefs, {100, 80, 1200, 700});
    const auto placement = WindowFrame::restore(prefs, {{0, 0, 1920, 1080}});
    ASSERT_TRUE(placement);
    EXPECT_EQ(*placement, (WindowFrame::Placement{1200, 700, Rect{100, 80, 1200, 700}}));
}

TEST(WindowFrameTest, RestoredFrameIsNeverTooSmallNorOutOfSight) {
    struct Case {
        const char* label;
        Rect saved;
        std::vector<Rect> screens;
        WindowFrame::Placement placement;
    };
    // Size and position are judged apart: 300 by 200 grows to 960 by 560 at its old place, while a
    // lost screen drops the position and keeps the size. The absurd width is cut to 1,000,000 and
    // the height of 5 raised to 560.
    const Case cases[] = {
        {"too small", {10, 10, 300, 200}, {{0, 0, 1920, 1080}}, {960, 560, Rect{10, 10, 960, 560}}},
        {"on the second screen",
         {2000, 100, 1000, 600},
         {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
         {1000, 600, Rect{2000, 100, 1000, 600}}},
        {"screen gone", {2000, 100, 1000, 600}, {{0, 0, 1920, 1080}}, {1000, 600, std::nullopt}},
        {"no screens known", {0, 0, 1000, 600}, {}, {1000, 600, std::nullopt}},
        {"absurd numbers",
         {2'000'000'000, -2'000'000'000, 2'000'000'000, 5},
         {{0, 0, 1920, 1080}},
         {1'000'000, 560, std::nullopt}},
    };
    for (const Case& c : cases) {
        // Fresh preferences for each case keep one saved frame from reaching the next.
        MemoryPreferences prefs;
        WindowFrame::save(prefs, c.saved);
        EXPECT_EQ(WindowFrame::restore(prefs, c.screens), c.placement) << c.label;
    }
}

} // namespace
} // namespace ondrel
