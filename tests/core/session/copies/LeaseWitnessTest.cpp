/*
 * Checks two time markers kept around closing and reopening a stream. A LeaseWitness holds the
 * address and time of the last delivering close and tells whether another address is still covered
 * by it; a GhostAnchor measures the time since the last new source or user retry. Times are passed
 * in or come from a manual clock, so no test waits.
 */
#include "core/session/copies/LeaseWitness.h"

#include "core/session/copies/GhostAnchor.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

constexpr int64_t T = 1'767'225'600'000;
const std::string kUrl = "http://tv.example/live/acc/pw/1.ts";

TEST(LeaseWitnessTest, FreshForTheSameAddressOrAccountWithinTheWindow) {
    LeaseWitness lease;
    EXPECT_FALSE(lease.fresh(kUrl, T));
    lease.onDeliveringClosed(kUrl, T);
    EXPECT_TRUE(lease.fresh(kUrl, T + 15000));
    // The end of the window belongs to it: 15000 ms after the close still counts, 15001 does not.
    EXPECT_FALSE(lease.fresh(kUrl, T + 15001));
    EXPECT_FALSE(lease.fresh(kUrl, T - 1)); // a witness from the future
    // Host case, a written-out port 80 and other last path parts make no difference, but port 8080
    // does.
    EXPECT_TRUE(lease.fresh("http://TV.example:80/live/acc/other/2.ts", T + 14000));
    EXPECT_FALSE(lease.fresh("http://tv.example:8080/live/acc/pw/1.ts", T + 14000));
    EXPECT_FALSE(lease.fresh(std::nullopt, T));
}

TEST(LeaseWitnessTest, AnAddressWithoutKeyIsFreshOnlyForItself) {
    LeaseWitness lease;
    lease.onDeliveringClosed("odd text", T);
    EXPECT_TRUE(lease.fresh("odd text", T + 1));
    EXPECT_FALSE(lease.fresh("odd text 2", T + 1));
}

TEST(LeaseWitnessTest, NothingClosedKeepsThePreviousWitness) {
    LeaseWitness lease;
    lease.onDeliveringClosed(kUrl, T);
    lease.onDeliveringClosed(std::nullopt, T + 5000);
    lease.onDeliveringClosed("", T + 6000);
    EXPECT_EQ(lease.url, kUrl);
    EXPECT_EQ(lease.at, T);
}

TEST(GhostAnchorTest, OnlyANewSourceOrTheUserMovesTheAnchor) {
    test::ManualClock clock(T);
    GhostAnchor anchor(clock);
    EXPECT_EQ(anchor.msSince(), std::nullopt);
    anchor.onNewSource();
    clock.advance(4000);
    anchor.onAutoRetry();
    EXPECT_EQ(anchor.msSince(), 4000);
    // The retry brings its own time, so the anchor lands on T + 5000 although the clock stands at
    // T + 4000.
    anchor.onUserRetry(T + 5000);
    EXPECT_EQ(anchor.msSince(T + 6000), 1000);
    EXPECT_EQ(anchor.at(), T + 5000);
}

} // namespace
} // namespace ondrel
