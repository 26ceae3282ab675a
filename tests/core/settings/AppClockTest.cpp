/*
 * Checks which time zone becomes ICU's default for a given preference. Each case applies a fresh
 * store and reads the result back through defaultZone, with the TZ variable playing the system's
 * zone. Both TZ and ICU's default belong to the whole process, so the fixture sets and resets them
 * around each test.
 */
#include "core/settings/AppClock.h"

#include "core/prefs/Preferences.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel {
namespace {

std::string defaultZone() {
    // createDefault hands out a copy that the caller owns.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

class AppClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system's zone as the program sees it.
        ::setenv("TZ", "Europe/Berlin", 1);
    }
    void TearDown() override {
        ::unsetenv("TZ");
        // The variable has to be gone first, or detection would find Berlin again and leave it to
        // later tests.
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    }
};

TEST_F(AppClockTest, TheOfferedZonesInOrder) {
    const std::vector<std::string> expected{
        "", "Europe/Vienna", "Europe/Istanbul", "Europe/Berlin", "Europe/London", "UTC"};
    EXPECT_EQ(AppClock::zones(), expected);
}

TEST_F(AppClockTest, StoredZoneOrTheSystemsZone) {
    struct Case {
        std::optional<std::string> stored;
        const char* zone;
    };
    // Tokyo and New York are not among the offered zones but are applied all the same. An absent
    // zone or an unknown one such as "Mars/Olympus" gives the system's Berlin.
    const Case cases[] = {
        {"Europe/Istanbul", "Europe/Istanbul"},
        {"Asia/Tokyo", "Asia/Tokyo"},
        {"America/New_York", "America/New_York"},
        {std::nullopt, "Europe/Berlin"},
        {"", "Europe/Berlin"},
        {"Mars/Olympus", "Europe/Berlin"},
    };
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        if (c.stored) prefs.set(AppClock::kKey, *c.stored);
        AppClock::apply(prefs);
        EXPECT_EQ(defaultZone(), c.zone) << c.stored.value_or("absent");
    }
}

TEST_F(AppClockTest, SystemZoneIsReadAfresh) {
    MemoryPreferences prefs;
    AppClock::apply(prefs);
    EXPECT_EQ(defaultZone(), "Europe/Berlin");
    ::setenv("TZ", "Europe/Istanbul", 1);
    // A system zone remembered from the first call would still give Berlin here.
    AppClock::apply(prefs);
    EXPECT_EQ(defaultZone(), "Europe/Istanbul");
}

} // namespace
} // namespace ondrel
