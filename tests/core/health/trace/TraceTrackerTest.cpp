/*
 * Checks a tracker that remembers two things: the latest class noted and the latest starvation, A
 * or A_CUT, with its time. forAction() gives the latest class, while forMeasurement() prefers a
 * starvation for 60 seconds after it was noted.
 */
#include "core/health/trace/TraceTracker.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(TraceTracker, StartsUnclear) {
    const TraceTracker tracker;
    EXPECT_EQ(tracker.forAction(), StallTrace::U);
    EXPECT_EQ(tracker.forMeasurement(0), StallTrace::U);
    EXPECT_FALSE(tracker.wasHotA(0));
    // The largest possible time checks that having no starvation is not mistaken for a recent one;
    // after reset() lastAAt is the int64_t minimum, and subtracting that from this value would
    // overflow.
    EXPECT_FALSE(tracker.wasHotA(std::numeric_limits<int64_t>::max()));
}

TEST(TraceTracker, StarvationStaysHotForAMinute) {
    TraceTracker tracker;
    tracker.note(StallTrace::A, 0);
    tracker.note(StallTrace::U, 30'000);
    const struct {
        // Both ends of the minute count, 0 and 60'000. A time before the starvation, such as -1,
        // is not hot and gives the latest class, U.
        int64_t now;
        StallTrace measured;
        bool hot;
    } cases[] = {{-1, StallTrace::U, false},
                 {0, StallTrace::A, true},
                 {60'000, StallTrace::A, true},
                 {60'001, StallTrace::U, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(tracker.forMeasurement(c.now), c.measured) << c.now;
        EXPECT_EQ(tracker.wasHotA(c.now), c.hot) << c.now;
    }
    EXPECT_EQ(tracker.forAction(), StallTrace::U);
}

TEST(TraceTracker, LatestStarvationWins) {
    TraceTracker tracker;
    tracker.note(StallTrace::A, 0);
    tracker.note(StallTrace::A_CUT, 50'000);
    // K_CLIFF becomes the latest class but leaves the remembered starvation alone. At 100'000 the
    // A_CUT is 50'000 ms old and still hot, while the A from 0 would have expired.
    tracker.note(StallTrace::K_CLIFF, 55'000);
    EXPECT_EQ(tracker.forMeasurement(100'000), StallTrace::A_CUT);
    EXPECT_EQ(tracker.forAction(), StallTrace::K_CLIFF);
    EXPECT_EQ(tracker.lastAAt(), 50'000);
    tracker.reset();
    EXPECT_EQ(tracker.forMeasurement(50'000), StallTrace::U);
    EXPECT_EQ(tracker.lastA(), std::nullopt);
    EXPECT_EQ(tracker.lastAAt(), std::numeric_limits<int64_t>::min());
}

TEST(TraceTracker, OtherClassesAreNotStarvation) {
    for (StallTrace t :
         {StallTrace::C, StallTrace::B, StallTrace::K_HARD, StallTrace::K_CLIFF, StallTrace::U}) {
        TraceTracker tracker;
        tracker.note(t, 0);
        EXPECT_FALSE(tracker.wasHotA(0)) << name(t);
        EXPECT_EQ(tracker.forMeasurement(0), t);
    }
}
