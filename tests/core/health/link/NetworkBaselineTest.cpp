/*
 * Pins down how a network's usual capacity is worked out from samples over calendar days, and how
 * baselines are kept per network key. The tests set a manual clock and then feed a sample, because
 * the clock's day at that moment decides which day the sample falls in. A change of day closes the
 * previous one, whose 90th percentile then feeds the baseline, while samples within the open day
 * can raise it at once. The store tests check which baselines are kept and that they share the
 * store's clock.
 */
#include "core/health/link/NetworkBaseline.h"

#include "core/health/link/BaselineStore.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;

namespace {

constexpr int64_t DAY = 86'400'000;
constexpr int64_t DAY_ONE = 20'454 * DAY; // 2026-01-01, midnight UTC

struct NetworkBaselineTest : ::testing::Test {
    test::ManualClock clock{DAY_ONE};
    NetworkBaseline baseline{clock};

    // Day 1 is DAY_ONE, and the sample falls one hour into its day unless told otherwise. The
    // clock is set outright, so a smaller day number takes it back.
    void add(int day, double mbps, int64_t msIntoDay = 3'600'000) {
        clock.setWallMs(DAY_ONE + (day - 1) * DAY + msIntoDay);
        baseline.addCapacity(mbps);
    }
};

} // namespace

TEST_F(NetworkBaselineTest, NeedsThreeDaysAndSixSamples) {
    add(1, 10);
    add(1, 20);
    add(2, 30);
    add(2, 40);
    add(3, 50);
    EXPECT_EQ(baseline.readyDays(), 3);
    EXPECT_EQ(baseline.sampleCount(), 5);
    EXPECT_FALSE(baseline.ready());
    EXPECT_EQ(baseline.b(), std::nullopt);

    add(3, 60);
    EXPECT_TRUE(baseline.ready());
    // Median of the daily 90th percentiles 20, 40 and the open day's 60.
    EXPECT_EQ(baseline.b(), 40.0);
}

TEST_F(NetworkBaselineTest, RisesTowardsHigherSamplesAtMostTwofold) {
    for (int day = 1; day <= 3; ++day) {
        add(day, 40);
        add(day, 40);
    }
    ASSERT_EQ(baseline.b(), 40.0);
    add(3, 120);
    EXPECT_EQ(baseline.b(), 45.0); // (min(80, 120) - 40) × 0.125
    // The rise starts from the raised value: 45 + (50 - 45) × 0.125 = 45.625.
    add(3, 50);
    EXPECT_EQ(baseline.b(), 45.625);
    add(3, 10);
    EXPECT_EQ(baseline.b(), 45.625) << "a lower sample does not lower it";
}

TEST_F(NetworkBaselineTest, FallsAtADayChange) {
    for (int day = 1; day <= 3; ++day) {
        add(day, 28);
        add(day, 28);
    }
    ASSERT_EQ(baseline.b(), 28.0);
    add(4, 14); // closes day 3 at 28: no fall
    EXPECT_EQ(baseline.b(), 28.0);
    add(5, 14);                    // closes day 4 at 14
    EXPECT_EQ(baseline.b(), 27.0); // 28 + (14 - 28) / 14
}

TEST_F(NetworkBaselineTest, KeepsFourteenDays) {
    for (int day = 1; day <= 20; ++day)
        add(day, 10);
    EXPECT_EQ(baseline.readyDays(), 15); // 14 closed days and the open one
    // The count still covers the samples of the five days that were dropped.
    EXPECT_EQ(baseline.sampleCount(), 20);
}

TEST_F(NetworkBaselineTest, ADaySeenAgainIsReplacedNotAdded) {
    add(1, 10);
    add(2, 20);
    add(1, 30); // the clock went back a day
    add(3, 40); // closes day 1 a second time
    // Days 1 and 2 are closed and day 3 is open. Counting the second closing of day 1 as another
    // day would give 4.
    EXPECT_EQ(baseline.readyDays(), 3);
}

TEST_F(NetworkBaselineTest, DayNumbersFollowTheCalendarDay) {
    add(1, 10, 0);
    add(1, 10, DAY - 1);
    EXPECT_EQ(baseline.readyDays(), 1);
    add(2, 10, 0);
    EXPECT_EQ(baseline.readyDays(), 2);
}

TEST_F(NetworkBaselineTest, IgnoresNoCapacity) {
    add(1, 0);
    add(1, -3);
    EXPECT_EQ(baseline.sampleCount(), 0);
    EXPECT_EQ(baseline.readyDays(), 0);
}

// The result is the sorted value at rank ceil(0.9 × n), with no interpolation: four values give
// ceil(3.6) = 4, so the largest, 10.
TEST(NetworkBaselineRanks, P90) {
    const struct {
        std::vector<double> values;
        double p90;
    } cases[] = {
        {{5}, 5},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10}, // ceil(9.9) = 10
        {{10, 1, 7, 3}, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkBaseline::p90(c.values), c.p90) << c.values.size();
}

TEST(NetworkBaselineRanks, Median) {
    EXPECT_EQ(NetworkBaseline::median({7}), 7);
    EXPECT_EQ(NetworkBaseline::median({3, 1, 2}), 2);
    EXPECT_EQ(NetworkBaseline::median({4, 1, 3, 2}), 2.5);
}

TEST(BaselineStore, KeepsTheFiveMostRecentlyAsked) {
    test::ManualClock clock{DAY_ONE};
    BaselineStore store{clock};
    const auto first = store.forNetwork("wifi|-|00000001");
    for (int i = 2; i <= 5; ++i)
        store.forNetwork("wifi|-|0000000" + std::to_string(i));
    EXPECT_EQ(store.size(), 5u);
    // Asking also renews a key's place, so key 2 is now the oldest.
    EXPECT_EQ(store.forNetwork("wifi|-|00000001"), first) << "a known key gives its baseline";

    store.forNetwork("eth|-|00000006"); // drops 2, the least recently asked
    EXPECT_EQ(store.size(), 5u);
    EXPECT_EQ(store.forNetwork("wifi|-|00000001"), first);
    // Key 2 comes back as a new entry and pushes another one out, so the size stays at 5.
    const auto second = store.forNetwork("wifi|-|00000002");
    EXPECT_EQ(second->sampleCount(), 0);
    EXPECT_EQ(store.size(), 5u);
}

TEST(BaselineStore, BaselinesUseTheStoresClock) {
    test::ManualClock clock{DAY_ONE};
    BaselineStore store{clock};
    const auto baseline = store.forNetwork("eth|-|abcdef01");
    baseline->addCapacity(10);
    clock.advance(DAY);
    baseline->addCapacity(10);
    EXPECT_EQ(baseline->readyDays(), 2);
}
