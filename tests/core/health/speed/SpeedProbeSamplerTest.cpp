/*
 * Feeds SpeedProbeSampler hand-made points of time and total bytes and checks the figures and stop
 * rules drawn from them. Bytes between points are interpolated, and after the first 500 ms the
 * line is cut into windows of 250 ms. The first six windows count as the ramp: the median and the
 * choppiness leave them out, while the result and the variation use them. The rules take a time
 * argument and ignore windows that end later, so a test can feed a whole line at once and then ask
 * about earlier moments.
 */
#include "core/health/speed/SpeedProbeSampler.h"

#include "tests/core/health/SamplerFixture.h"

#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;

TEST(SpeedProbeSampler, BytesAt) {
    SpeedProbeSampler empty;
    EXPECT_EQ(empty.bytesAt(100), 0);
    SpeedProbeSampler s;
    s.feed(100, 1000);
    s.feed(400, 4000);
    s.feed(400, 9000);
    s.feed(700, 9001);
    // Outside the points the nearest one holds. At 101 the count is 1000 + 3000 × 1 / 300 = 1010.
    // The jump at 400 is read as 4000 at that time and starts from 9000 just after it; one byte
    // over 300 ms then truncates to nothing until 700.
    const struct {
        int64_t t, bytes;
    } cases[] = {{0, 1000},   {100, 1000}, {101, 1010}, {250, 2500}, {399, 3990},
                 {400, 4000}, {401, 9000}, {550, 9000}, {700, 9001}, {5000, 9001}};
    for (const auto& c : cases)
        EXPECT_EQ(s.bytesAt(c.t), c.bytes) << "t=" << c.t;
    // Equal times take the later point.
    SpeedProbeSampler same;
    same.feed(0, 0);
    same.feed(200, 10);
    same.feed(200, 50);
    EXPECT_EQ(same.bytesAt(200), 10);
    SpeedProbeSampler twin;
    twin.feed(0, 0);
    twin.feed(0, 50);
    EXPECT_EQ(twin.bytesAt(0), 0);
    twin.feed(300, 80);
    // From 0 on the line starts at the later twin, 50, so halfway to 80 it stands at 65.
    EXPECT_EQ(twin.bytesAt(150), 65);
}

TEST(SpeedProbeSampler, InterpolationTruncates) {
    SpeedProbeSampler s;
    s.feed(0, 0);
    s.feed(3, 10);
    // 10 × 1 / 3 and 10 × 2 / 3 lose their fractions, so the second gives 6 and not the nearer 7.
    EXPECT_EQ(s.bytesAt(1), 3);
    EXPECT_EQ(s.bytesAt(2), 6);
}

TEST(SpeedProbeSampler, WindowsStartAfterTheSkip) {
    // A window counts only once the data reach its right edge: the first spans 500 to 750 ms, so
    // 749 gives none. At 3,500 ms there are 3,000 / 250 = 12.
    const struct {
        int64_t last;
        size_t count;
    } cases[] = {{749, 0}, {750, 1}, {999, 1}, {1000, 2}, {3500, 12}, {10'000, 38}};
    for (const auto& c : cases) {
        SpeedProbeSampler s;
        s.feed(0, 0);
        s.feed(c.last, c.last * 1000);
        EXPECT_EQ(s.windows().size(), c.count) << "last point " << c.last;
    }
    SpeedProbeSampler s;
    s.feed(0, 0);
    s.feed(1000, 1'000'000);
    const auto w = s.windows();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0], 8.0); // 250 000 bytes in 250 ms
    // The second window ends at 1,000 ms, so a limit of 999 leaves it out. A limit beyond the last
    // point adds no windows.
    EXPECT_EQ(s.windows(999).size(), 1u);
    EXPECT_EQ(s.windows(5000).size(), 2u);
    EXPECT_TRUE(SpeedProbeSampler().windows().empty());
}

// The windows are the byte counts at their edges, however the points lie: times out of order,
// repeated, or all before the first edge.
TEST(SpeedProbeSampler, WindowsAreTheBytesAtTheirEdges) {
    const std::vector<std::vector<SpeedProbeSampler::Point>> lines = {
        {{0, 0}, {300, 1000}, {300, 5000}, {900, 9000}, {1700, 20'000}, {2600, 31'000}},
        {{0, 0}, {1200, 40'000}, {700, 50'000}, {1500, 60'000}, {1000, 61'000}, {2300, 90'000}},
        {{600, 7}, {600, 9}, {800, 11}, {800, 11}, {1999, 400}},
        {{100, 5}, {200, 6}},
    };
    for (const auto& points : lines) {
        SpeedProbeSampler s;
        for (const auto& p : points)
            s.feed(p.t, p.bytes);
        const std::vector<double> w = s.windows();
        for (size_t k = 0; k < w.size(); ++k) {
            const int64_t left =
                SpeedProbeSampler::SKIP_MS + static_cast<int64_t>(k) * SpeedProbeSampler::SUB_MS;
            // Bytes times 8 are bits, and four windows make a second, hence the factor 4.
            EXPECT_DOUBLE_EQ(
                w[k], static_cast<double>(s.bytesAt(left + SpeedProbeSampler::SUB_MS) - s.bytesAt(left)) *
                          8.0 * 4.0 / 1'000'000.0)
                << "window " << k << " of a line of " << points.size() << " points";
        }
    }
}

TEST(SpeedProbeSampler, PostRampAndMedian) {
    SpeedProbeSampler s;
    feedWindows(s, {1, 1, 1, 1, 1, 1, 9, 3, 5});
    EXPECT_EQ(s.postRamp(), (std::vector<double>{9, 3, 5}));
    EXPECT_EQ(s.p50(), 5);
    // With an even count the two middle values are averaged: 3, 4, 5, 9 gives 4.5.
    SpeedProbeSampler even;
    feedWindows(even, {1, 1, 1, 1, 1, 1, 9, 3, 5, 4});
    EXPECT_EQ(even.p50(), 4.5);
    // Six windows are just the ramp, so nothing is left and the median is 0.
    SpeedProbeSampler ramp;
    feedWindows(ramp, repeated(6, 5));
    EXPECT_TRUE(ramp.postRamp().empty());
    EXPECT_EQ(ramp.p50(), 0);
}

TEST(SpeedProbeSampler, CoefficientOfVariation) {
    // Fewer than four values give 0, as does a mean of zero, which could not be divided by.
    EXPECT_EQ(SpeedProbeSampler::cv({1, 100, 1}), 0);
    EXPECT_EQ(SpeedProbeSampler::cv({0, 0, 0, 0}), 0);
    // The mean is 20 and the deviation 10, taken over n and not n - 1, which would give about
    // 0.58.
    EXPECT_NEAR(SpeedProbeSampler::cv({10, 30, 10, 30}), 0.5, 1e-12);
    EXPECT_EQ(SpeedProbeSampler::cv({5, 5, 5, 5}), 0);
}

TEST(SpeedProbeSampler, NearestRankP90) {
    EXPECT_EQ(SpeedProbeSampler::p90({}), 0);
    EXPECT_EQ(SpeedProbeSampler::p90({7}), 7);
    // The rank is rounded up: 0.9 × 10 is the 9th value, and 0.9 × 11 = 9.9 becomes the 10th. The
    // values are ranked by size, so the order of the input does not matter.
    EXPECT_EQ(SpeedProbeSampler::p90({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 9);
    EXPECT_EQ(SpeedProbeSampler::p90({10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}), 10);
}

TEST(SpeedProbeSampler, Choppy) {
    SpeedProbeSampler steady;
    feedWindows(steady, joined(repeated(6, 1), repeated(20, 10)));
    EXPECT_FALSE(steady.choppy());
    SpeedProbeSampler swinging;
    feedWindows(swinging, joined(repeated(6, 1), {10, 30, 10, 30}));
    EXPECT_TRUE(swinging.choppy());
    // Three post-ramp windows: the cv is 0, however wild they are.
    SpeedProbeSampler three;
    feedWindows(three, joined(repeated(6, 1), {1, 50, 100}));
    EXPECT_FALSE(three.choppy());
    // Two near-zero windows make it choppy although the cv stays small.
    SpeedProbeSampler gaps;
    feedWindows(gaps, joined(repeated(6, 1), joined(repeated(40, 10), {0.0064, 0.0064})));
    EXPECT_LT(SpeedProbeSampler::cv(gaps.postRamp()), 0.35);
    EXPECT_TRUE(gaps.choppy());
    // One near-zero window is not enough to call the line choppy.
    SpeedProbeSampler oneGap;
    feedWindows(oneGap, joined(repeated(6, 1), joined(repeated(40, 10), {0.0064, 10})));
    EXPECT_FALSE(oneGap.choppy());
    // The limit for near zero is exclusive: windows at 0.01 do not count towards it.
    SpeedProbeSampler atLimit;
    feedWindows(atLimit, joined(repeated(6, 1), joined(repeated(40, 10), {0.01, 0.01})));
    EXPECT_FALSE(atLimit.choppy());
}

TEST(SpeedProbeSampler, Stable) {
    SpeedProbeSampler s;
    feedWindows(s, repeated(12, 20)); // data to 3500 ms
    // The last 1,500 ms, six windows, are compared with the six before, so twelve are needed, and
    // they end exactly at 3,500 ms. A span of 1,750 ms would need two runs of seven.
    EXPECT_TRUE(s.stable(3500, 1500));
    EXPECT_FALSE(s.stable(3499, 1500)); // 11 windows
    EXPECT_FALSE(s.stable(3500, 1750)); // needs 14
    EXPECT_FALSE(s.stable(3500, 0));

    // The change must stay under 5 %: 20.98 and 19.02 pass against 20, while 21 is exactly 5 % off
    // and fails. After windows of zero there is no base for a percentage, so the line is not
    // stable.
    const struct {
        const char* label;
        std::vector<double> values;
        bool stable;
    } cases[] = {{"last six 4.9 % above", joined(repeated(6, 20), repeated(6, 20.98)), true},
                 {"last six 5 % above", joined(repeated(6, 20), repeated(6, 21)), false},
                 {"last six 4.9 % below", joined(repeated(6, 20), repeated(6, 19.02)), true},
                 {"previous all zero", joined(repeated(6, 0), repeated(6, 20)), false},
                 {"last six uneven", joined(repeated(6, 20), {20, 10, 30, 5, 20, 21}), false}};
    for (const auto& c : cases) {
        SpeedProbeSampler x;
        feedWindows(x, c.values);
        EXPECT_EQ(x.stable(3500, 1500), c.stable) << c.label;
    }
}

TEST(SpeedProbeSampler, SlowRamp) {
    const auto run = [](double startMbps, double lastSecondMbps, int64_t t) {
        // 2 s at startMbps, then a straight line to t whose last second carries lastSecondMbps.
        SpeedProbeSampler s;
        // Mbit/s over two seconds, turned into bytes: 0.5 gives 125,000.
        const int64_t at2 = std::llround(startMbps * 2 * 1'000'000 / 8);
        s.feed(0, 0);
        s.feed(2000, at2);
        // The count stands still until the last second, so that second's rate depends on
        // lastSecondMbps alone.
        s.feed(t - 1000, at2);
        s.feed(t, at2 + std::llround(lastSecondMbps * 1'000'000 / 8));
        return s.slowRamp(t);
    };
    EXPECT_FALSE(run(0.5, 10, 2999));
    // The rule needs 3,000 ms, the two seconds of the start and a full second after them.
    EXPECT_TRUE(run(0.5, 10, 3000));
    EXPECT_TRUE(run(0.5, 1.0, 4000)); // exactly twice the start
    EXPECT_FALSE(run(0.5, 0.99, 4000));
    EXPECT_FALSE(run(1.0, 10, 4000)); // the start was not slow
    EXPECT_TRUE(run(0.0, 0.1, 4000)); // twice the floor of 0.05
    EXPECT_FALSE(run(0.0, 0.09, 4000));
}

TEST(SpeedProbeSampler, Recent) {
    SpeedProbeSampler s;
    s.feed(0, 0);
    s.feed(2000, 1'000'000);
    // Under half a second there is no figure. From then on it covers the time so far, up to one
    // second: 250,000 bytes in 500 ms are 4 Mbit/s.
    EXPECT_EQ(s.recent(499), std::nullopt);
    EXPECT_DOUBLE_EQ(*s.recent(500), 4.0);  // a half second of 4 Mbit/s
    EXPECT_DOUBLE_EQ(*s.recent(2000), 4.0); // the last second
}

TEST(SpeedProbeSampler, ShouldStopJudgesOnce) {
    SpeedProbeSampler steady;
    feedWindows(steady, repeated(40, 20));
    // A look before 5,000 ms must not use up the single judgement, so judged stays false.
    EXPECT_FALSE(steady.shouldStop(4999));
    EXPECT_FALSE(steady.judged());
    EXPECT_TRUE(steady.shouldStop(5000));
    EXPECT_TRUE(steady.judged());
    EXPECT_FALSE(steady.unstable());
    EXPECT_TRUE(steady.isComplete(5000, false));
    EXPECT_FALSE(steady.isComplete(5000, true));
    EXPECT_FALSE(steady.isComplete(4999, false));

    SpeedProbeSampler uneven;
    // The fourteen even windows end at 4,000 ms, the swings run to 5,500 ms, and the line is even
    // again from there. The first look at 5,000 ms thus falls among the swings, while the four
    // seconds before 9,500 ms hold none.
    feedWindows(uneven, joined(repeated(14, 20), joined({10, 30, 10, 30, 10, 30}, repeated(20, 20))));
    EXPECT_FALSE(uneven.shouldStop(5000)); // judged unstable at the first look
    EXPECT_TRUE(uneven.unstable());
    EXPECT_FALSE(uneven.shouldStop(9999)); // stays unstable though the line settled since
    EXPECT_TRUE(uneven.shouldStop(10'000));
    EXPECT_FALSE(uneven.isComplete(5000, false));
    EXPECT_TRUE(uneven.isComplete(9500, false)); // stable over the last 4 s again
}

TEST(SpeedProbeSampler, ResultAndVariation) {
    SpeedProbeSampler s;
    EXPECT_EQ(s.result(), 0);
    feedWindows(s, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(s.result(), 9);
    // Four windows end by 1,500 ms, and the 90th percentile of 1, 2, 3, 4 is the 4th value.
    EXPECT_EQ(s.result(1500), 4);
    // The variation includes the ramp, so the expected value is taken over all ten windows.
    EXPECT_NEAR(s.variation(), SpeedProbeSampler::cv({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1e-12);
}
