#include "core/net/HttpLimits.h"
#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

namespace ondrel::net {
namespace {

TEST(HttpLimitsPreferencesTest, SettingsInMegabytesAndSecondsOverTheDefaults) {
    MemoryPreferences preferences;
    EXPECT_EQ(httpLimits(preferences).memoryBytes, HttpLimits::defaultMemoryBytes);
    EXPECT_EQ(httpLimits(preferences).fileBytes, HttpLimits::defaultFileBytes);
    EXPECT_EQ(httpLimits(preferences).transferSec, HttpLimits::defaultTransferSec);

    preferences.set(HttpLimits::memoryKey, 64);
    preferences.set(HttpLimits::fileKey, 1024);
    preferences.set(HttpLimits::transferKey, 90.5);
    const HttpLimits set = httpLimits(preferences);
    EXPECT_EQ(set.memoryBytes, uint64_t{64} << 20);
    EXPECT_EQ(set.fileBytes, uint64_t{1} << 30);
    EXPECT_EQ(set.transferSec, 90.5);

    // Nothing unbounded can be asked for: zero and negative values keep the defaults.
    for (int value : {0, -5}) {
        preferences.set(HttpLimits::memoryKey, value);
        preferences.set(HttpLimits::transferKey, value);
        EXPECT_EQ(httpLimits(preferences).memoryBytes, HttpLimits::defaultMemoryBytes) << value;
        EXPECT_EQ(httpLimits(preferences).transferSec, HttpLimits::defaultTransferSec) << value;
    }
}

TEST(HttpLimitsPreferencesTest, TheLowSpeedFloorIsASettingWithADefault) {
    MemoryPreferences preferences;
    EXPECT_EQ(HttpLimits().lowSpeedBytesPerSec, 0u) << "a client of its own has no floor";
    EXPECT_EQ(httpLimits(preferences).lowSpeedBytesPerSec, HttpLimits::defaultLowSpeedBytesPerSec);
    EXPECT_EQ(httpLimits(preferences).lowSpeedSec, HttpLimits::defaultLowSpeedSec);

    preferences.set(HttpLimits::lowSpeedBytesKey, 4096);
    preferences.set(HttpLimits::lowSpeedTimeKey, 12.5);
    EXPECT_EQ(httpLimits(preferences).lowSpeedBytesPerSec, 4096u);
    EXPECT_EQ(httpLimits(preferences).lowSpeedSec, 12.5);

    for (int value : {0, -5}) {
        preferences.set(HttpLimits::lowSpeedBytesKey, value);
        preferences.set(HttpLimits::lowSpeedTimeKey, value);
        EXPECT_EQ(httpLimits(preferences).lowSpeedBytesPerSec, HttpLimits::defaultLowSpeedBytesPerSec)
            << value;
        EXPECT_EQ(httpLimits(preferences).lowSpeedSec, HttpLimits::defaultLowSpeedSec) << value;
    }
}

} // namespace
} // namespace ondrel::net
