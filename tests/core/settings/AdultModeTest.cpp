/*
 * Checks that the adult mode is kept as one boolean preference, with pin as the mode of an empty
 * store, and that each mode has its raw text.
 */
#include "core/settings/AdultMode.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Mode = AdultMode::Mode;

TEST(AdultModeTest, StoredAsAFlag) {
    MemoryPreferences prefs;
    EXPECT_EQ(AdultMode::current(prefs), Mode::pin) << "a fresh store";
    AdultMode::set(prefs, Mode::hidden);
    EXPECT_EQ(prefs.value("adult_hide"), std::optional<Preferences::Value>(true));
    EXPECT_EQ(AdultMode::current(prefs), Mode::hidden);
    EXPECT_TRUE(AdultMode::hides(prefs));
    AdultMode::set(prefs, Mode::pin);
    // Going back to pin writes false; the entry is not removed.
    EXPECT_EQ(prefs.value("adult_hide"), std::optional<Preferences::Value>(false));
    EXPECT_EQ(AdultMode::current(prefs), Mode::pin);
}

TEST(AdultModeTest, RawTexts) {
    EXPECT_STREQ(AdultMode::raw(Mode::hidden), "hidden");
    EXPECT_STREQ(AdultMode::raw(Mode::pin), "pin");
}

} // namespace
} // namespace ondrel
