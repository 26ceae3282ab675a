/*
 * Checks how the stored display time becomes whole seconds: 5 when nothing is stored, the stored
 * value from 1 to 15, and 15 for a value out of range or not a number. Numeric text and fractions
 * are converted first, so "9" gives 9 and 7.8 gives 7.
 */
#include "core/settings/OsdDuration.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace ondrel {
namespace {

TEST(OsdDurationTest, AbsentFiveInRangeKeptElseFifteen) {
    struct Case {
        std::optional<Preferences::Value> stored;
        int seconds;
    };
    const Case cases[] = {
        {std::nullopt, 5},
        {Preferences::Value(int64_t{1}), 1},
        {Preferences::Value(int64_t{15}), 15},
        {Preferences::Value(int64_t{0}), 15},
        {Preferences::Value(int64_t{16}), 15},
        {Preferences::Value(int64_t{-3}), 15},
        {Preferences::Value(std::string("abc")), 15},
        {Preferences::Value(std::string("9")), 9},
        {Preferences::Value(7.8), 7},
    };
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        // The visit passes set the concrete type, so a row is stored as the type it names.
        if (c.stored) std::visit([&](const auto& v) { prefs.set(OsdDuration::kKey, v); }, *c.stored);
        EXPECT_EQ(OsdDuration::seconds(prefs), c.seconds) << c.seconds;
    }
}

} // namespace
} // namespace ondrel
