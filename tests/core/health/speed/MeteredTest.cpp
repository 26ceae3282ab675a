/*
 * Checks how tests on metered lines are counted: once per test id, and per local day in the
 * preferences. The marker remembers the last id it saw, and the day count starts over when the
 * stored day differs from the current one.
 */
#include "core/health/speed/MeteredCounting.h"
#include "core/health/speed/MeteredVerdictDay.h"
#include "core/prefs/Preferences.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

using namespace ondrel;

TEST(StallChainUtilities, MeteredTestOnceCountsEachTestOnce) {
    MeteredTestOnce once;
    EXPECT_FALSE(once.firstTime(-1)) << "a fresh marker has seen -1";
    EXPECT_TRUE(once.firstTime(7));
    EXPECT_FALSE(once.firstTime(7));
    EXPECT_TRUE(once.firstTime(8));

    MeteredTestOnce counted;
    int marks = 0;
    const auto mark = [&marks] { ++marks; };
    EXPECT_FALSE(MeteredCounting::onTestStart(false, 1, counted, mark));
    // The unmetered start just before didn't use up id 1, so the metered start still counts it and
    // calls mark.
    EXPECT_TRUE(MeteredCounting::onTestStart(true, 1, counted, mark));
    EXPECT_FALSE(MeteredCounting::onTestStart(true, 1, counted, mark));
    EXPECT_TRUE(MeteredCounting::countAtStart(true, 2, counted));
    // countAtStart accepted id 2 without being given the callback, so the marks stay at 1.
    EXPECT_EQ(marks, 1);
}

TEST(StallChainUtilities, MeteredVerdictsAreCountedPerLocalDay) {
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned. The zone is fixed to
    // UTC for known day numbers and put back at the end.
    const std::string before = saved ? saved : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    constexpr int64_t NOON = 1'767'268'800'000; // 2026-01-01 12:00 UTC
    // Noon lies 20,454 whole days after the epoch, and 719,163 + 20,454 = 739,617.
    EXPECT_EQ(MeteredVerdictDay::dayNumber(NOON), 739'617);
    EXPECT_EQ(MeteredVerdictDay::dayNumber(0), 719'163);
    MemoryPreferences preferences;
    EXPECT_EQ(MeteredVerdictDay::today(preferences, NOON), 0);
    MeteredVerdictDay::mark(preferences, NOON);
    MeteredVerdictDay::mark(preferences, NOON + 3600'000);
    EXPECT_EQ(MeteredVerdictDay::today(preferences, NOON), 2);
    EXPECT_EQ(preferences.integer(MeteredVerdictDay::DAY_KEY), 739'617);
    EXPECT_EQ(MeteredVerdictDay::today(preferences, NOON + 86'400'000), 0) << "a new day starts at 0";
    MeteredVerdictDay::mark(preferences, NOON + 86'400'000);
    // The first mark of a new day replaces the old count of 2 with 1 instead of adding to it.
    EXPECT_EQ(preferences.integer(MeteredVerdictDay::COUNT_KEY), 1);
    if (saved) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
