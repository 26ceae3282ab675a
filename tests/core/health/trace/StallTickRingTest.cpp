/*
 * Checks how periodic samples of a cumulative byte counter become ticks in a bounded ring. Each
 * call to onTick is measured against the sample before it, giving an interval length and a byte
 * growth. The first sample has no predecessor, and the next five intervals go into the prefill
 * total instead of the ring. Later intervals of acceptable length are returned and stored. Most
 * tests therefore run prime first, and reset brings all of this back to the start.
 */
#include "core/health/trace/StallTickRing.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// Feeds the priming sample and the five start-up intervals, 500 ms apart with 1000 bytes
// each; returns the time of the last sample. The cumulative count then stands at 5000.
int64_t prime(StallTickRing& ring, int64_t t0 = 1000) {
    // The bound is inclusive because PREFILL_SKIP intervals need one sample more than that.
    for (int i = 0; i <= StallTickRing::PREFILL_SKIP; ++i)
        EXPECT_FALSE(ring.onTick(t0 + 500 * i, 1000 * i, 0, true, true)) << "sample " << i;
    return t0 + 500 * StallTickRing::PREFILL_SKIP;
}

} // namespace

// A tick has data from 1024 bytes on. The rate is bytes x 8 / ms, as bits per millisecond equal
// kbit/s: 62500 x 8 / 500 = 1000.
TEST(StallTick, DataAndRate) {
    EXPECT_FALSE((StallTick{0, 500, 1023}).hasBytes());
    EXPECT_TRUE((StallTick{0, 500, 1024}).hasBytes());
    EXPECT_DOUBLE_EQ((StallTick{0, 500, 62500}).kbps(), 1000.0);
    EXPECT_DOUBLE_EQ((StallTick{0, 2000, 1000}).kbps(), 4.0);
}

TEST(StallTickRing, FirstSampleOnlyPrimes) {
    StallTickRing ring(120);
    EXPECT_FALSE(ring.onTick(1000, 5000, 0, true, true));
    EXPECT_TRUE(ring.snapshot().empty());
    EXPECT_FALSE(ring.prefill());
}

TEST(StallTickRing, StartUpIntervalsStayOutOfTheRing) {
    StallTickRing ring(120);
    const int64_t t = prime(ring);
    EXPECT_TRUE(ring.snapshot().empty());
    // The counter stood at 5000 after priming, so 7000 means 2000 new bytes.
    const auto tick = ring.onTick(t + 500, 7000, 3000, true, false);
    ASSERT_TRUE(tick);
    EXPECT_EQ(*tick, (StallTick{t + 500, 500, 2000, 3000, true, false}));
    EXPECT_EQ(ring.snapshot(), std::vector<StallTick>{*tick});
}

// Intervals from 500 to 2000 ms are accepted, both ends included; a repeated or backward time
// gives no tick.
TEST(StallTickRing, IntervalLengthLimits) {
    const struct {
        int64_t d;
        bool accepted;
    } cases[] = {{499, false},  {500, true}, {1250, true}, {2000, true},
                 {2001, false}, {0, false},  {-500, false}};
    for (const auto& c : cases) {
        StallTickRing ring(120);
        const int64_t t = prime(ring);
        const auto tick = ring.onTick(t + c.d, 6000, 0, true, true);
        EXPECT_EQ(tick.has_value(), c.accepted) << "d=" << c.d;
        if (tick) {
            EXPECT_EQ(tick->dMs, c.d);
        }
    }
}

// A rejected sample still becomes the new baseline. The 45'000 bytes up to 50'000 are lost, and
// the next tick holds 52'000 - 50'000 = 2000.
TEST(StallTickRing, ADroppedIntervalLosesItsBytes) {
    StallTickRing ring(120);
    const int64_t t = prime(ring);
    EXPECT_FALSE(ring.onTick(t + 2001, 50'000, 0, true, true));
    // Measured from the dropped sample: only the growth after it counts.
    const auto tick = ring.onTick(t + 2501, 52'000, 0, true, true);
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->dMs, 500);
    EXPECT_EQ(tick->bytes, 2000);
}

// A drop from 5000 to 10 is not taken as negative growth. The tick is still returned, since its
// length is valid.
TEST(StallTickRing, FallingCounterGivesZeroBytes) {
    StallTickRing ring(120);
    const int64_t t = prime(ring);
    const auto tick = ring.onTick(t + 500, 10, 0, true, true);
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->bytes, 0);
}

TEST(StallTickRing, ResetStartsOver) {
    StallTickRing ring(120);
    const int64_t t = prime(ring);
    ASSERT_TRUE(ring.onTick(t + 500, 9000, 0, true, true));
    ring.reset();
    EXPECT_TRUE(ring.snapshot().empty());
    EXPECT_FALSE(ring.prefill());
    // Samples 1..6 after the reset return none; the 7th gives the first tick.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(ring.onTick(10'000 + 500 * i, 100 * i, 0, true, true)) << "sample " << i + 1;
    // The last sample in the loop left the counter at 500, hence 2000 - 500 = 1500 bytes.
    const auto tick = ring.onTick(13'000, 2000, 0, true, true);
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->bytes, 1500);
    EXPECT_EQ(ring.snapshot().size(), 1u);
}

TEST(StallTickRing, CapacityDropsTheOldest) {
    StallTickRing ring(120);
    int64_t t = prime(ring);
    int64_t cum = 5000;
    // One tick more than the capacity of 120. The loop index is stored as the buffer value, so
    // each tick can be told apart afterwards.
    for (int i = 0; i < 121; ++i) {
        t += 500;
        cum += 1000 + i;
        ASSERT_TRUE(ring.onTick(t, cum, i, true, true));
    }
    const auto held = ring.snapshot();
    ASSERT_EQ(held.size(), 120u);
    EXPECT_EQ(held.front().bufferedMs, 1); // the first tick (buffer 0) is gone
    EXPECT_EQ(held.back().bufferedMs, 120);
}

TEST(StallTickRing, PrefillAfterFiveIntervals) {
    StallTickRing ring(120);
    // Time 0 is a valid first sample; a negative time is not accepted as a predecessor.
    ring.onTick(0, 0, 0, true, true);
    for (int i = 1; i <= 4; ++i) {
        ring.onTick(600 * i, 3000 * i, 0, true, true);
        EXPECT_FALSE(ring.prefill()) << i << " intervals";
    }
    ring.onTick(3000, 15'000, 0, true, true);
    const auto prefill = ring.prefill();
    ASSERT_TRUE(prefill);
    // The five intervals add up to 15'000 bytes in 3000 ms, and 15'000 x 8 / 3000 = 40 kbit/s.
    EXPECT_EQ(*prefill, (StallTickRing::Prefill{15'000, 3000}));
    EXPECT_DOUBLE_EQ(prefill->lowerBoundKbps(), 40.0);
    // Later intervals no longer add to it.
    ring.onTick(3500, 20'000, 0, true, true);
    EXPECT_EQ(ring.prefill(), prefill);
    // With zero duration the rate is 0 instead of a division by zero.
    EXPECT_EQ((StallTickRing::Prefill{5, 0}).lowerBoundKbps(), 0.0);
}

TEST(StallTickRing, NegativeTimeOnlyPrimes) {
    StallTickRing ring(120);
    ring.onTick(-5, 0, 0, true, true);
    // Two samples span one interval at most, so neither a tick nor a prefill is due yet, although
    // -5 to 495 is a full 500 ms.
    EXPECT_FALSE(ring.onTick(495, 100, 0, true, true)); // previous time negative: none
    EXPECT_EQ(ring.prefill(), std::nullopt);
}
