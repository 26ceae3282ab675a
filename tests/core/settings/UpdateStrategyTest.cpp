/*
 * Checks when a playlist is due for an automatic update. A mode is read from the preferences,
 * stamp() notes the time of an update under a key for each playlist, and due() compares that stamp
 * with the given clock. The time is always passed in as milliseconds, so the tests need no real
 * clock. The last tests feed in stored values that no clock would write, to pin down conversion
 * and overflow at the ends of the 64-bit range.
 */
#include "core/settings/UpdateStrategy.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace ondrel {
namespace {

using Mode = UpdateStrategy::Mode;

TEST(UpdateStrategyTest, StoredModeOrSixHours) {
    struct Case {
        std::optional<std::string> stored;
        Mode mode;
    };
    // The stored text must match exactly, including case: "12H" is unknown and falls back to six
    // hours, not twelve.
    const Case cases[] = {
        {std::nullopt, Mode::hours6}, {"3h", Mode::hours3},   {"6h", Mode::hours6},
        {"12h", Mode::hours12},       {"24h", Mode::hours24}, {"start", Mode::start},
        {"manual", Mode::manual},     {"48h", Mode::hours6},  {"12H", Mode::hours6},
        {"6H", Mode::hours6},         {"", Mode::hours6},
    };
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        if (c.stored) prefs.set(UpdateStrategy::kKey, *c.stored);
        EXPECT_EQ(UpdateStrategy::current(prefs), c.mode) << c.stored.value_or("absent");
    }
}

TEST(UpdateStrategyTest, DueOnceTheIntervalHasPassed) {
    constexpr int64_t kHour = 3'600'000;
    constexpr int64_t kNow = 1'767'225'600'000;
    struct Case {
        Mode mode;
        std::optional<int64_t> agoMs; // absent: never updated
        bool due;
    };
    // The start mode is due even right after an update, and manual is not due even without a
    // stamp. The timed modes are due without a stamp or once the full interval has passed: 6 hours
    // less 1 ms is too early, exactly 6 hours is enough.
    const Case cases[] = {
        {Mode::start, 0, true},
        {Mode::manual, std::nullopt, false},
        {Mode::manual, 1'000 * kHour, false},
        {Mode::hours6, std::nullopt, true},
        {Mode::hours6, 2 * kHour, false},
        {Mode::hours6, 6 * kHour - 1, false},
        {Mode::hours6, 6 * kHour, true},
        {Mode::hours3, 3 * kHour, true},
        {Mode::hours12, 11 * kHour, false},
        {Mode::hours24, 24 * kHour, true},
        {Mode::hours24, 23 * kHour, false},
    };
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        if (c.agoMs) UpdateStrategy::stamp(7, prefs, kNow - *c.agoMs);
        EXPECT_EQ(UpdateStrategy::due(c.mode, 7, prefs, kNow), c.due)
            << UpdateStrategy::raw(c.mode) << " " << (c.agoMs ? std::to_string(*c.agoMs) : "never");
    }
}

TEST(UpdateStrategyTest, StampIsADoublePerPlaylist) {
    MemoryPreferences prefs;
    UpdateStrategy::stamp(12, prefs, 1'700'000'000'123);
    // The value is stored as a double, and a millisecond time of this size is far below 2^53, so
    // it comes back exact.
    EXPECT_EQ(prefs.value("lastUpdate_12"), std::optional<Preferences::Value>(1'700'000'000'123.0));
    EXPECT_FALSE(prefs.contains("lastUpdate_13"));
}

TEST(UpdateStrategyTest, DueEdgesOfTheClockAndThePlaylist) {
    constexpr int64_t kNow = 1'767'225'600'000;
    constexpr int64_t kInterval = 10'800'000;
    MemoryPreferences prefs;
    UpdateStrategy::stamp(7, prefs, kNow);
    EXPECT_TRUE(UpdateStrategy::due(Mode::hours3, 7, prefs, kNow + kInterval)) << "exactly the interval";
    EXPECT_FALSE(UpdateStrategy::due(Mode::hours3, 7, prefs, kNow + kInterval - 1)) << "one ms less";
    // The stamp then lies in the future and the elapsed time is negative, so the playlist waits
    // until the clock has caught up.
    EXPECT_FALSE(UpdateStrategy::due(Mode::hours3, 7, prefs, kNow - 5 * kInterval)) << "clock set back";
    EXPECT_TRUE(UpdateStrategy::due(Mode::hours3, 8, prefs, kNow)) << "another playlist was never stamped";
    EXPECT_TRUE(UpdateStrategy::due(Mode::start, 7, prefs, kNow + 1'000)) << "start, stamped a second ago";
    EXPECT_FALSE(UpdateStrategy::due(Mode::manual, 8, prefs, kNow)) << "manual without a stamp";
}

TEST(UpdateStrategyTest, LastUpdateTruncatesAndRefusesWhatNoClockWrote) {
    struct Case {
        Preferences::Value stored;
        int64_t ms;
    };
    // Fractions are cut towards zero, so -2.7 gives -2. The two edge rows differ on purpose: 2^63
    // is one more than int64_t can hold and gives 0, while -2^63 is exactly its smallest value and
    // is kept.
    const Case cases[] = {
        {1'700'000'000'123.9, 1'700'000'000'123},
        {-2.7, -2},
        {int64_t{42}, 42},
        {1e300, 0},
        {-1e300, 0},
        {9'223'372'036'854'775'808.0, 0},
        {-9'223'372'036'854'775'808.0, std::numeric_limits<int64_t>::min()},
        {std::string("abc"), 0},
    };
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        std::visit([&](const auto& v) { prefs.set("lastUpdate_3", v); }, c.stored);
        EXPECT_EQ(UpdateStrategy::lastUpdateMs(3, prefs), c.ms) << c.ms;
    }
    MemoryPreferences none;
    EXPECT_EQ(UpdateStrategy::lastUpdateMs(3, none), 0);
}

TEST(UpdateStrategyTest, AStampOutOfRangeCountsAsNeverAndElapsedSaturates) {
    MemoryPreferences prefs;
    prefs.set("lastUpdate_3", 1e300);
    // The stamp reads as 0, and only 1,000 ms have passed since 0, far less than a day. Being due
    // therefore shows that 0 means never updated.
    EXPECT_TRUE(UpdateStrategy::due(Mode::hours24, 3, prefs, 1'000));
    // The oldest stamp seen from the latest clock: the difference does not fit and clamps.
    prefs.set("lastUpdate_3", -9'223'372'036'854'775'808.0);
    // The true difference is 2^64 - 1; wrapped around it would be -1 and the playlist would not be
    // due.
    EXPECT_TRUE(UpdateStrategy::due(Mode::hours24, 3, prefs, std::numeric_limits<int64_t>::max()));
    prefs.set("lastUpdate_3", 9.2e18);
    // The reverse case: the difference is about -1.84e19, and wrapping would turn it into a large
    // positive number, so the playlist would wrongly be due. Clamped, it stays negative.
    EXPECT_FALSE(UpdateStrategy::due(Mode::hours24, 3, prefs, std::numeric_limits<int64_t>::min()));
}

} // namespace
} // namespace ondrel
