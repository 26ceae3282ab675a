/*
 * Checks the tracker that gathers a playing stream's figures and has them scored. Once-a-second
 * byte counts become window rates; these feed a rate history and, while a loading phase is open, a
 * peak that goes into the smoothed capacity. Stalls are counted over a sliding ten minutes of wall
 * time. evaluate() combines these with the caller's buffer and bitrate figures, and a new playback
 * start clears part of the state but not the rest.
 */
#include "core/health/link/LinkHealth.h"

#include "core/health/link/LinkColors.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

using namespace ondrel;

namespace {

constexpr int64_t START = 1'767'225'600'000; // epoch ms, 2026-01-01

struct LinkHealthTest : ::testing::Test {
    // The tracker below is constructed from this clock, so the clock must stay declared first.
    test::ManualClock clock{START};
    LinkHealth link{clock};

    // A running total, not the bytes of one second: the tracker works out rates from differences
    // between samples.
    int64_t bytes = 0;

    // The opening sample gives later ones something to be measured against and has no rate of its
    // own.
    void start() { link.onSecond(bytes); }
    // `seconds` once-a-second samples, each after one more second at `mbps`.
    void play(int seconds, double mbps) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            // 1 Mbit/s is 125,000 bytes per second, so 4.0 adds 500,000 bytes to the total.
            bytes += static_cast<int64_t>(mbps * 125'000);
            link.onSecond(bytes);
        }
    }
};

} // namespace

TEST_F(LinkHealthTest, StallWindowEdges) {
    const struct {
        const char* name;
        std::vector<int64_t> agesMs;
        int expected;
    } cases[] = {
        {"none", {}, 0},
        {"exactly ten minutes old counts", {600'000}, 1},
        {"one ms older does not", {600'001}, 0},
        {"both edges", {600'001, 600'000}, 1},
        {"recent ones", {600'001, 300'000, 1, 0}, 3},
    };
    for (const auto& c : cases) {
        // A clock and tracker per case, so that stalls from one row are not counted in the next.
        test::ManualClock local{START};
        LinkHealth health{local};
        const int64_t now = START + 1'000'000;
        // Ages are listed from oldest to newest, so the clock moves forward between stalls as it
        // would in use. Each stall is dated by the clock at the moment of the call.
        for (int64_t age : c.agesMs) {
            local.setWallMs(now - age);
            health.onStall();
        }
        local.setWallMs(now);
        EXPECT_EQ(health.stalls10min(), c.expected) << c.name;
    }
}

TEST_F(LinkHealthTest, StallsAgeOutAsTheClockMoves) {
    link.onStall();
    clock.advance(1000);
    link.onStall();
    EXPECT_EQ(link.stalls10min(), 2);
    // The first stall is now exactly 600,000 ms old and still counts. One more millisecond drops
    // it, and after another second the other one is 600,001 ms old and goes too.
    clock.advance(599'000);
    EXPECT_EQ(link.stalls10min(), 2);
    clock.advance(1);
    EXPECT_EQ(link.stalls10min(), 1);
    clock.advance(1000);
    EXPECT_EQ(link.stalls10min(), 0);
}

TEST_F(LinkHealthTest, EffectiveRWithoutHistory) {
    EXPECT_EQ(link.effectiveR(std::nullopt), std::nullopt);
    EXPECT_EQ(link.effectiveR(0), std::nullopt);
    EXPECT_EQ(link.effectiveR(-5), std::nullopt);
    // Bits per second go in and Mbit/s come out; a positive bitrate is enough without any rate
    // history.
    EXPECT_EQ(link.effectiveR(8'000'000), 8.0);
}

TEST_F(LinkHealthTest, EffectiveRFallsBackToTheMeanRate) {
    start();
    play(2, 4.0); // a rate exists once the window spans two seconds
    play(2, 8.0);
    // Window rates: 4.0, then (4 + 8) / 2 = 6.0, then 8.0.
    ASSERT_NEAR(*link.r(), 8.0, 1e-9);
    // Without a usable bitrate the answer is the mean of the three window rates, (4 + 6 + 8) / 3 =
    // 6, not the latest rate of 8. Zero and negative bitrates count as missing.
    const struct {
        std::optional<int64_t> bitrate;
        double expected;
    } cases[] = {{std::nullopt, 6.0}, {0, 6.0}, {-1, 6.0}, {2'500'000, 2.5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(link.effectiveR(c.bitrate)) << c.expected;
        EXPECT_NEAR(*link.effectiveR(c.bitrate), c.expected, 1e-9);
    }
}

TEST_F(LinkHealthTest, RateHistorySpansThirtySeconds) {
    start();
    play(2, 2.0);
    // Forty seconds also push out the one mixed window at the change of speed, (2 + 10) / 2 = 6,
    // which would pull the mean below 10.
    play(40, 10.0);
    // The 2 Mbit/s window rates are long gone; only 10 Mbit/s ones remain.
    EXPECT_NEAR(*link.effectiveR(std::nullopt), 10.0, 1e-9);
}

TEST_F(LinkHealthTest, OnSecondNeedsAWindowOfAlmostTwoSeconds) {
    EXPECT_EQ(link.onSecond(0), std::nullopt);
    // One millisecond short of the 1.8 s a window must span. The next sample reaches it, and its
    // rate is measured from the very first one: 225,000 bytes in 1.8 s is 1 Mbit/s.
    clock.advance(1799);
    EXPECT_EQ(link.onSecond(100'000), std::nullopt);
    EXPECT_EQ(link.r(), std::nullopt);
    clock.advance(1);
    const std::optional<double> r = link.onSecond(225'000);
    ASSERT_TRUE(r);
    EXPECT_NEAR(*r, 225'000 * 8 / 1.8 / 1e6, 1e-9);
    EXPECT_EQ(link.r(), r);
}

TEST_F(LinkHealthTest, LoadingPhasesFeedTheCapacity) {
    start();
    play(2, 1.0);
    EXPECT_EQ(link.onLoadingChanged(true), std::nullopt);
    // A phase of exactly 2000 ms; a second "loading" within it opens nothing new.
    play(2, 12.0);
    EXPECT_EQ(link.onLoadingChanged(true), std::nullopt);
    const std::optional<double> peak = link.onLoadingChanged(false);
    ASSERT_TRUE(peak);
    EXPECT_NEAR(*peak, 12.0, 1e-9); // the highest window rate: (1 + 12) / 2 first, then 12
    // The first capacity sample is taken as it is, with nothing to smooth it against.
    EXPECT_EQ(link.cBar(), peak);

    // Too short to count.
    link.onLoadingChanged(true);
    play(1, 40.0);
    // The phase lasts 1000 + 999 = 1999 ms, one short of the minimum. Its window rate of (12 + 40)
    // / 2 = 26 must not reach the capacity.
    clock.advance(999);
    EXPECT_EQ(link.onLoadingChanged(false), std::nullopt);
    EXPECT_EQ(link.cBar(), peak);

    // Not loading and no phase open: nothing.
    EXPECT_EQ(link.onLoadingChanged(false), std::nullopt);
}

TEST_F(LinkHealthTest, LoadingPhaseWithoutARateDoesNotCount) {
    // Five seconds would be long enough, but no sample arrived, so there is no peak to add.
    link.onLoadingChanged(true);
    clock.advance(5000);
    EXPECT_EQ(link.onLoadingChanged(false), std::nullopt);
    EXPECT_EQ(link.cBar(), std::nullopt);
}

TEST_F(LinkHealthTest, CapacitySmoothing) {
    link.addCapacity(16);
    EXPECT_EQ(link.cBar(), 16.0);
    link.addCapacity(32);
    EXPECT_EQ(link.cBar(), 18.0); // 16 + 16 × 0.125
    // A sample moves the estimate by an eighth of the difference, downwards as well: 18 + (2 - 18)
    // × 0.125 = 16.
    link.addCapacity(2);
    EXPECT_EQ(link.cBar(), 16.0);
}

TEST_F(LinkHealthTest, CapacityThatIsNoNumberIsIgnored) {
    link.addCapacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(link.cBar(), std::nullopt) << "a first sample that is no number starts nothing";
    link.addCapacity(16);
    // A single NaN or infinity let into the running mean would stay there, as later samples are
    // mixed into the old value.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        link.addCapacity(bad);
    EXPECT_EQ(link.cBar(), 16.0) << "the estimate is kept";
    link.addCapacity(32);
    EXPECT_EQ(link.cBar(), 18.0);
}

TEST_F(LinkHealthTest, GrayUntilBytesAndFiveSecondsOfPlayback) {
    clock.advance(10'000);
    LinkResult result =
        link.evaluate(std::nullopt, std::nullopt, false, true, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(result.gray) << "no byte yet";
    EXPECT_EQ(result.hex, LinkColors::GRAY);

    // Starts the five seconds anew; the ten that passed before it do not count towards them.
    link.onPlayStart();
    // One sample with a non-zero total is enough to count as data, although it gives no rate yet.
    link.onSecond(1000);
    clock.advance(4999);
    result = link.evaluate(std::nullopt, std::nullopt, false, true, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(result.gray);
    EXPECT_EQ(result.reason, "gray");

    clock.advance(1);
    result = link.evaluate(std::nullopt, std::nullopt, false, true, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(result.gray);
    EXPECT_EQ(result.reason, "ok");
    EXPECT_EQ(result.x, 1.0);
}

TEST_F(LinkHealthTest, EvaluateUsesTheTrackersOwnFigures) {
    start();
    play(6, 4.0);
    // Headroom is capacity over needed rate, with the bitrate of 4,000,000 read as 4 Mbit/s. A
    // lone stall would cap the score at 0.5, which is above the headroom cap and so changes
    // nothing.
    link.addCapacity(6.0);
    link.onStall();
    // h = 6 / 4 = 1.5 caps at 0.375; the one stall does not lower it further.
    const LinkResult result =
        link.evaluate(std::nullopt, 12.0, false, true, 4'000'000, std::nullopt, std::nullopt);
    EXPECT_FALSE(result.gray);
    EXPECT_EQ(result.reason, "h");
    EXPECT_NEAR(result.x, 0.375, 1e-9);
    EXPECT_NEAR(*result.h, 1.5, 1e-12);
    EXPECT_EQ(result.q, std::nullopt);

    link.setContractMbps(12.0);
    EXPECT_EQ(link.contractMbps(), 12.0);
    const LinkResult withContract =
        link.evaluate(std::nullopt, 12.0, false, true, 4'000'000, std::nullopt, std::nullopt);
    EXPECT_EQ(withContract.reason, "q"); // 6 of 12 contracted: mapQ(0.5) = 0.25, below the h cap
    EXPECT_NEAR(withContract.x, 0.25, 1e-9);
}

TEST_F(LinkHealthTest, PlayStartKeepsStallsAndCapacity) {
    start();
    play(4, 5.0);
    link.addCapacity(9);
    link.onStall();
    link.onStall();
    ASSERT_TRUE(link.r());

    // The rate and its history go, since the byte count of the new playback may begin again.
    // Capacity and stalls stay.
    link.onPlayStart();
    EXPECT_EQ(link.r(), std::nullopt);
    EXPECT_EQ(link.effectiveR(std::nullopt), std::nullopt);
    EXPECT_EQ(link.cBar(), 9.0);
    EXPECT_EQ(link.stalls10min(), 2);
    // Longer than the five seconds required, so the gray below can come from the missing bytes
    // alone.
    clock.advance(6000);
    EXPECT_TRUE(
        link.evaluate(std::nullopt, std::nullopt, false, true, std::nullopt, std::nullopt, std::nullopt).gray)
        << "no byte since the new start";
}
