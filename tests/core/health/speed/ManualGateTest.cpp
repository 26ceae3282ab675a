#include "core/health/speed/ManualGate.h"

#include "core/health/speed/ByteBudget.h"
#include "core/prefs/Preferences.h"
#include "tests/core/health/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;
using Block = ManualGate::Block;

namespace {

std::string spentBudget(ManualClock& mono, ManualClock& wall) {
    ByteBudget budget(mono.fn(), wall.fn());
    budget.add(600'000'000);
    return budget.encode();
}

} // namespace

TEST(ManualGate, MeteredBeforeBudget) {
    ManualClock mono{1'000'000};
    ManualClock wall{1'767'225'600'000};
    const std::string spent = spentBudget(mono, wall);
    EXPECT_EQ(ManualGate::check(spent, true, false, mono.fn(), wall.fn()), Block::METERED_OFF);
    EXPECT_EQ(ManualGate::check(spent, true, true, mono.fn(), wall.fn()), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(spent, false, false, mono.fn(), wall.fn()), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(std::nullopt, false, false, mono.fn(), wall.fn()), std::nullopt);
    EXPECT_EQ(ManualGate::check("garbage", false, false, mono.fn(), wall.fn()), std::nullopt);
    EXPECT_EQ(ManualGate::name(Block::BUDGET), "BUDGET");
    EXPECT_EQ(ManualGate::name(Block::METERED_OFF), "METERED_OFF");
}

TEST(ManualGate, OverPreferences) {
    MemoryPreferences prefs;
    EXPECT_EQ(ManualGate::check(prefs, false), std::nullopt);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);
    prefs.set("st_metered_test", true);
    EXPECT_EQ(ManualGate::check(prefs, true), std::nullopt);
    prefs.set("st_metered_test", false);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);

    // 600 MB of tests within the hour on the real clocks.
    ByteBudget budget([] { return int64_t{0}; });
    budget.add(600'000'000);
    prefs.set("st_budget", budget.encode());
    EXPECT_EQ(ManualGate::check(prefs, false), Block::BUDGET);
    EXPECT_EQ(ManualGate::check(prefs, true), Block::METERED_OFF);
}
