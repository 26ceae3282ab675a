/*
 * Checks the gate that decides whether a manual speed test may start, and which reason it reports
 * when two apply. One form takes the saved budget text, the metered state, the permission and a
 * clock; the other reads text and permission from preferences. An empty result means the test may
 * go ahead.
 */
#include "core/health/speed/ManualGate.h"

#include "core/health/speed/ByteBudget.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;
using Block = ManualGate::Block;

namespace {

// Saved text of a budget that has just reached its 600 MB limit. The caller must check it against
// the same clock, or the entry and block could already count as expired.
std::string spentBudget(const Clock& clock) {
    ByteBudget budget(clock);
    budget.add(600'000'000);
    return budget.encode();
}

} // namespace

TEST(ManualGate, MeteredBeforeBudget) {
    const test::ManualClock clock{1'767'225'600'000, 1'000'000};
    const std::string spent = spentBudget(clock);
    EXPECT_EQ(ManualGate::check(spent, true, false, clock), Block::METERED_OFF);
    EXPECT_EQ(ManualGate::check(spent, true, true, clock), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(spent, false, false, clock), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(std::nullopt, false, false, clock), std::nullopt);
    // Missing or unreadable budget text counts as nothing spent, so it doesn't block a test.
    EXPECT_EQ(ManualGate::check("garbage", false, false, clock), std::nullopt);
    EXPECT_EQ(ManualGate::name(Block::BUDGET), "BUDGET");
    EXPECT_EQ(ManualGate::name(Block::METERED_OFF), "METERED_OFF");
}

TEST(ManualGate, OverPreferences) {
    MemoryPreferences prefs;
    // With no stored permission a metered line is refused, just as with a stored false.
    EXPECT_EQ(ManualGate::check(prefs, false), std::nullopt);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);
    prefs.set("st_metered_test", true);
    EXPECT_EQ(ManualGate::check(prefs, true), std::nullopt);
    prefs.set("st_metered_test", false);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);

    // 600 MB of tests within the hour on the real clocks.
    ByteBudget budget(Clock::system());
    budget.add(600'000'000);
    prefs.set("st_budget", budget.encode());
    EXPECT_EQ(ManualGate::check(prefs, false), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);
}
