/*
 * Checks a running estimate of the stream's bitrate and the choice of the rate a stream requires.
 * Ticks feed the estimate when they are playing and loading and the last ten buffer levels lie
 * close together. After twenty updates effective() prefers that estimate; before that it takes the
 * declared rate, then the bitrate, then a default by height. The flag in Required tells whether
 * the value is such a default.
 */
#include "core/health/trace/StreamRate.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

// A 500 ms tick carrying kbps.
StallTick steady(double kbps, int64_t bufferedMs = 4000, bool loading = true, bool playing = true) {
    // One kbit/s is one bit per millisecond, so 4000 over 500 ms is 2,000,000 bits or 250,000
    // bytes.
    return StallTick{0, 500, static_cast<int64_t>(kbps * 500 / 8), bufferedMs, loading, playing};
}

} // namespace

TEST(StreamRate, FirstUpdateSetsTheEstimateThenSmooths) {
    StreamRate rate;
    EXPECT_FALSE(rate.kbps());
    rate.onTick(steady(4000));
    EXPECT_DOUBLE_EQ(*rate.kbps(), 4000);
    rate.onTick(steady(7000));
    // Later samples move the estimate by one thirtieth of the difference: (7000 - 4000) / 30 =
    // 100, giving 4100.
    EXPECT_DOUBLE_EQ(*rate.kbps(), 4000 + 3000.0 / 30);
    EXPECT_EQ(rate.updates(), 2);
}

TEST(StreamRate, OnlySteadyPlayingTicksUpdate) {
    const struct {
        const char* label;
        StallTick tick;
        bool updates;
    } cases[] = {{"playing and loading", steady(4000), true},
                 {"not playing", steady(4000, 4000, true, false), false},
                 {"not loading", steady(4000, 4000, false, true), false}};
    for (const auto& c : cases) {
        // A new instance per row, so updates() is 0 or 1 and shows just this tick's effect.
        StreamRate rate;
        rate.onTick(c.tick);
        EXPECT_EQ(rate.updates() == 1, c.updates) << c.label;
    }
}

// The highest and lowest buffer may differ by 1000 ms at most, in both directions: 4000 with 5000
// or 3000 updates, one millisecond more does not.
TEST(StreamRate, BufferSpreadLimit) {
    const struct {
        int64_t second;
        bool updates;
    } cases[] = {{5000, true}, {5001, false}, {3000, true}, {2999, false}};
    for (const auto& c : cases) {
        StreamRate rate;
        rate.onTick(steady(4000, 4000, true, false)); // enters the buffers without updating
        rate.onTick(steady(4000, c.second));
        EXPECT_EQ(rate.updates() == 1, c.updates) << "buffers 4000 and " << c.second;
    }
}

TEST(StreamRate, UnsteadyBufferLeavesTheEstimate) {
    StreamRate rate;
    rate.onTick(steady(4000));
    // The 5200 comes first and is still among the last ten at the final tick, and a 4000 is always
    // there too. The spread therefore stays at 1200 and none of the 9000 samples gets in.
    const int64_t buffers[] = {5200, 4100, 4300, 4000, 4500, 4200, 4000, 4100, 4400, 4000};
    for (int64_t b : buffers)
        rate.onTick(steady(9000, b));
    EXPECT_DOUBLE_EQ(*rate.kbps(), 4000);
    EXPECT_EQ(rate.updates(), 1);
    // A paused tick still counts among the last ten buffers: it keeps the spread wide.
    StreamRate paused;
    paused.onTick(steady(4000, 9000, false, false));
    paused.onTick(steady(4000, 4000));
    EXPECT_EQ(paused.updates(), 0);
}

TEST(StreamRate, OnlyTheLastTenBuffersCount) {
    StreamRate rate;
    rate.onTick(steady(4000, 9000, false, false));
    // These nine ticks and the 9000 fill the ten places; the next tick pushes the 9000 out and is
    // the first to update.
    for (int i = 0; i < 9; ++i)
        rate.onTick(steady(4000, 4000));
    EXPECT_EQ(rate.updates(), 0); // the 9000 is still among the last ten
    rate.onTick(steady(4000, 4000));
    EXPECT_EQ(rate.updates(), 1);
}

TEST(StreamRate, EffectiveNeedsTwentyUpdates) {
    StreamRate rate;
    // The buffer level is constant, so all 19 ticks update, one short of the twenty that make the
    // estimate reliable.
    for (int i = 0; i < 19; ++i)
        rate.onTick(steady(3000));
    EXPECT_EQ(rate.effective(6000.0, 7'000'000, 1080), (StreamRate::Required{6000, false}));
    // The bitrate is given in bit/s and divided by 1000: 7'000'000 becomes 7000.
    EXPECT_EQ(rate.effective(std::nullopt, 7'000'000, 1080), (StreamRate::Required{7000, false}));
    EXPECT_EQ(rate.effective(std::nullopt, std::nullopt, 1080), (StreamRate::Required{8000, true}));
    EXPECT_FALSE(rate.reliable());
    rate.onTick(steady(3000));
    EXPECT_TRUE(rate.reliable());
    EXPECT_EQ(rate.effective(6000.0, 7'000'000, 1080), (StreamRate::Required{3000, false}));
    rate.reset();
    EXPECT_FALSE(rate.kbps());
    EXPECT_EQ(rate.updates(), 0);
    EXPECT_EQ(rate.effective(std::nullopt, std::nullopt, std::nullopt), (StreamRate::Required{5000, true}));
}

// Zero and negative values count as missing, so the choice moves on to the next source. A small
// positive bitrate is taken as it is: 2500 bit/s gives 2.5.
TEST(StreamRate, DeclaredAndBitrateMustBePositive) {
    const StreamRate rate;
    EXPECT_EQ(rate.effective(0.0, 0, 720), (StreamRate::Required{5000, true}));
    EXPECT_EQ(rate.effective(-1.0, -5, 720), (StreamRate::Required{5000, true}));
    EXPECT_EQ(rate.effective(0.0, 2500, 720), (StreamRate::Required{2.5, false}));
}

TEST(StreamRate, DefaultByHeight) {
    const struct {
        std::optional<int> height;
        // The steps begin at 2000, 1000 and 700, each inclusive. An unknown height gets 5000, the
        // same as 720, and not the lowest value.
        double kbps;
    } cases[] = {{std::nullopt, 5000}, {4320, 25000}, {2160, 25000}, {2000, 25000}, {1999, 8000},
                 {1080, 8000},         {1000, 8000},  {999, 5000},   {720, 5000},   {700, 5000},
                 {699, 3000},          {576, 3000},   {1, 3000}};
    const StreamRate rate;
    for (const auto& c : cases) {
        EXPECT_EQ(StreamRate::defaultKbps(c.height), c.kbps) << (c.height ? *c.height : -1);
        EXPECT_EQ(rate.effective(std::nullopt, std::nullopt, c.height), (StreamRate::Required{c.kbps, true}));
    }
}
