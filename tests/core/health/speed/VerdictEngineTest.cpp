/*
 * Feeds series of speed windows into the engine's sampler and asks at chosen times whether the
 * test may stop. check() moves through stages: nothing before 3 seconds and eight windows, then an
 * early verdict against a baseline or a measured rate, from 5 seconds a settled one, and at 10
 * seconds a forced one. cappedOutcome() gives a result from whatever there is when the test is cut
 * short. The static rules settled(), choppy() and cv() are also tested alone. In the calls, time
 * comes first, then the player's own rates, which are added to the measured ones.
 */
#include "core/health/speed/VerdictEngine.h"

#include "tests/core/health/SamplerFixture.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace ondrel;
using namespace ondrel::testing;

using Kind = VerdictOutcome::Kind;

namespace ondrel {
// Used by the failure messages in expectOutcome; it stands in the type's namespace so that lookup
// finds it.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const VerdictOutcome& o) {
    return out << VerdictOutcome::name(o.kind) << " display=" << o.displayMbps << " line=" << o.lineMbps
               << " at=" << o.stoppedAtMs;
}
} // namespace ondrel

namespace {

// Only p25 matters to the caller. The other values are scaled from it so that minimum, quartiles
// and maximum stay in rising order.
SpeedReference::Stats baselineWithP25(double p25) {
    return {p25 / 2, p25 * 3, p25, p25 * 1.5, p25 * 2};
}

VerdictEngine engineWith(std::optional<SpeedReference::Stats> baseline, std::optional<double> r,
                         bool rDefault, const std::vector<double>& windows) {
    VerdictEngine engine(baseline, r, rDefault);
    feedWindows(engine.sampler(), windows);
    return engine;
}

// Six ramp windows of 10, then four given ones: ten windows, to 3000 ms.
std::vector<double> earlyWindows(std::vector<double> lastFour) {
    return joined(repeated(6, 10), lastFour);
}

void expectOutcome(const std::optional<VerdictOutcome>& got, Kind kind, double display, double line,
                   int64_t at) {
    // Leaves the helper when there is no outcome, so the lines below can read it.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->kind, kind) << *got;
    EXPECT_NEAR(got->displayMbps, display, 1e-9) << *got;
    EXPECT_NEAR(got->lineMbps, line, 1e-9) << *got;
    EXPECT_EQ(got->stoppedAtMs, at);
}

} // namespace

// The baseline of 1 is met easily, so only time and window count can hold the verdict back. Seven
// windows give none even at 12 seconds, past the hard limit.
TEST(VerdictEngine, NothingBeforeThreeSecondsOrEightWindows) {
    const auto engine = engineWith(baselineWithP25(1), 5000, false, earlyWindows({38, 41, 45, 47}));
    EXPECT_FALSE(engine.check(2999, 0, 100));
    EXPECT_TRUE(engine.check(3000, 0, 100));
    const auto seven = engineWith(baselineWithP25(1), 5000, false, repeated(7, 50));
    EXPECT_FALSE(seven.check(3500, 0, 100));
    EXPECT_FALSE(seven.check(12'000, 0, 100));
    const auto eight = engineWith(baselineWithP25(1), 5000, false, repeated(8, 50));
    EXPECT_TRUE(eight.check(3500, 0, 100));
}

TEST(VerdictEngine, NormalEarlyAgainstTheBaseline) {
    const auto engine = engineWith(baselineWithP25(40), 5000, false, earlyWindows({38, 41, 45, 47}));
    // line = median(38, 41, 45, 47) + the player's recent 2 = 45; display = p90 of all ten.
    expectOutcome(engine.check(3200, 0, 2), Kind::NORMAL_EARLY, 45.2, 45, 3200);
    // The second argument raises the display and leaves the early line alone; the third does the
    // opposite. The p90 is interpolated: position 0.9 x 9 = 8.1 lies between 45 and 47, giving
    // 45.2.
    expectOutcome(engine.check(3200, 1, 2), Kind::NORMAL_EARLY, 46.2, 45, 3200);
    expectOutcome(engine.check(3200, -3, -2), Kind::NORMAL_EARLY, 45.2, 43, 3200); // negatives count as 0
    // The line of 45 misses 45.01 and meets exactly 45, so equality is enough.
    const auto higher = engineWith(baselineWithP25(45.01), 5000, false, earlyWindows({38, 41, 45, 47}));
    EXPECT_FALSE(higher.check(3200, 0, 2));
    const auto exact = engineWith(baselineWithP25(45), 5000, false, earlyWindows({38, 41, 45, 47}));
    EXPECT_TRUE(exact.check(3200, 0, 2));
    EXPECT_FALSE(higher.check(4999, 0, 2));
}

TEST(VerdictEngine, SufficientEarlyWithoutBaseline) {
    const auto measured = engineWith(std::nullopt, 5000, false, earlyWindows({40, 40, 40, 40}));
    expectOutcome(measured.check(3200, 0, 0), Kind::SUFFICIENT_EARLY, 40, 40, 3200); // exactly 8 x R
    // The median of the last four is 39.5, just under 40. The 5000 is in kbit/s: eight times that
    // is 40 Mbit/s.
    const auto below = engineWith(std::nullopt, 5000, false, earlyWindows({39, 39, 40, 40}));
    EXPECT_FALSE(below.check(3200, 0, 0));
    EXPECT_TRUE(below.check(3200, 0, 0.5)); // the player's recent rate lifts it to 40
    // A default rate, or none at all, cannot support this verdict, however much the player adds.
    const auto guessed = engineWith(std::nullopt, 5000, true, earlyWindows({40, 40, 40, 40}));
    EXPECT_FALSE(guessed.check(3200, 0, 100));
    const auto unknown = engineWith(std::nullopt, std::nullopt, false, earlyWindows({40, 40, 40, 40}));
    EXPECT_FALSE(unknown.check(3200, 0, 100));
}

TEST(VerdictEngine, SettledFromFiveSeconds) {
    // Seventeen windows (to 4750 ms): the last eight and the eight before have the same p90.
    const auto engine = engineWith(std::nullopt, 5000, true, repeated(17, 20));
    EXPECT_FALSE(engine.check(4999, 1.5, 0));
    expectOutcome(engine.check(5000, 1.5, 0), Kind::SETTLED, 21.5, 21.5, 5000);
}

TEST(VerdictEngine, ChoppyAtTheHardLimit) {
    std::vector<double> windows = repeated(6, 100);
    for (int i = 0; i < 16; ++i)
        windows = joined(windows, {10, 30});
    // A baseline of 200 is out of reach, which rules out the early verdict. After the ramp, 10 and
    // 30 alternate around a mean of 20, a variation of 0.5, which is too choppy to settle before
    // the hard limit.
    const auto engine = engineWith(baselineWithP25(200), 5000, false, windows);
    EXPECT_FALSE(engine.check(9900, 0, 0));
    // display = p90 of all 38 windows; line = median after the six ramp windows.
    expectOutcome(engine.check(10'000, 0, 0), Kind::CHOPPY, 100, 20, 10'000);
    expectOutcome(engine.check(10'000, 2, 0), Kind::CHOPPY, 102, 22, 10'000);
}

TEST(VerdictEngine, NearZeroWindowsKeepItFromSettling) {
    const auto windows = joined(repeated(6, 20), joined({0.1, 0.1}, repeated(22, 20))); // 30 windows, 8000 ms
    // Settling looks only at the last sixteen windows, all 20 here, while choppiness looks at
    // everything after the ramp and finds the two gaps. Choppiness wins, so check() gives nothing
    // at 8 seconds.
    EXPECT_TRUE(VerdictEngine::settled(windows));
    EXPECT_TRUE(VerdictEngine::choppy(windows));
    const auto engine = engineWith(std::nullopt, 5000, false, windows);
    EXPECT_FALSE(engine.check(8000, 0, 0));
}

TEST(VerdictEngine, SettledRule) {
    EXPECT_FALSE(VerdictEngine::settled(repeated(15, 20)));
    EXPECT_TRUE(VerdictEngine::settled(repeated(16, 20)));
    // A difference of 0.98 is 4.9 % of 20 and passes; 1.01 in the next line is 5.05 % and does
    // not.
    EXPECT_TRUE(VerdictEngine::settled(joined(repeated(8, 20), repeated(8, 20.98))));
    EXPECT_FALSE(VerdictEngine::settled(joined(repeated(8, 20), repeated(8, 21.01))));
    // An earlier block of zeros gives nothing to compare with, so the rule says no.
    EXPECT_FALSE(VerdictEngine::settled(joined(repeated(8, 0), repeated(8, 20))));
    // The single 40 lifts the p90 of the last eight to 26.7 against 20 before.
    EXPECT_FALSE(VerdictEngine::settled(joined(repeated(8, 20), {20, 20, 20, 20, 20, 5, 40, 21})));
}

TEST(VerdictEngine, ChoppyRule) {
    // The first six windows are skipped as ramp, and fewer than four after them are too few to
    // judge.
    EXPECT_FALSE(VerdictEngine::choppy(joined(repeated(6, 20), {1, 100, 1}))); // three after the ramp
    EXPECT_TRUE(VerdictEngine::choppy(joined(repeated(6, 20), {1, 100, 1, 100})));
    EXPECT_FALSE(VerdictEngine::choppy(repeated(30, 20)));
    // Under 1 % of the median, twice: choppy though the spread is small.
    const auto twoGaps = joined(repeated(6, 20), joined(repeated(40, 20), {0.19, 0.19}));
    EXPECT_LE(VerdictEngine::cv(std::span<const double>(twoGaps).subspan(6)), 0.35);
    EXPECT_TRUE(VerdictEngine::choppy(twoGaps));
    // 1 % of the median is 0.2, and a window must be below it to count; the next line shows that
    // one such window is not enough.
    EXPECT_FALSE(VerdictEngine::choppy(joined(repeated(6, 20), joined(repeated(40, 20), {0.2, 0.2}))));
    EXPECT_FALSE(VerdictEngine::choppy(joined(repeated(6, 20), joined(repeated(40, 20), {0.19, 20}))));
    EXPECT_FALSE(VerdictEngine::choppy({}));
    // With three values the variation is given as 0, though they differ widely.
    EXPECT_EQ(VerdictEngine::cv(std::vector<double>{1, 50, 100}), 0);
}

TEST(VerdictEngine, CappedOutcome) {
    const VerdictEngine empty(std::nullopt, 5000, false);
    // Without windows or bytes there is nothing to report.
    EXPECT_FALSE(empty.cappedOutcome(1, 0, 0));
    EXPECT_FALSE(empty.cappedOutcome(1, 0, -5));
    // No windows yet: the plain average, over at least 1 ms.
    expectOutcome(empty.cappedOutcome(1, 0, 10'000), Kind::NORMAL_EARLY, 80, 80, 1);
    expectOutcome(empty.cappedOutcome(0, 0, 10'000), Kind::NORMAL_EARLY, 80, 80, 0);
    expectOutcome(empty.cappedOutcome(2, 0.5, 10'000), Kind::NORMAL_EARLY, 40.5, 40.5, 2);
    expectOutcome(empty.cappedOutcome(1000, 0, 10'000), Kind::NORMAL_EARLY, 0.08, 0.08, 1000);
    // From five seconds on, the plain average is no longer used in place of windows.
    EXPECT_FALSE(empty.cappedOutcome(5000, 0, 10'000));

    const auto early = engineWith(std::nullopt, 5000, false, {10, 20, 30});
    // Once there are windows, the 99 bytes play no part. The p90 of 10, 20 and 30 is 28, and the
    // player's 1 is added to both figures.
    expectOutcome(early.cappedOutcome(1500, 1, 99), Kind::NORMAL_EARLY, 29, 29, 1500);
    // From five seconds: not settled with three windows; the line is their median.
    expectOutcome(early.cappedOutcome(6000, 0, 99), Kind::CHOPPY, 28, 20, 6000);

    const auto steady = engineWith(std::nullopt, 5000, false, repeated(20, 30));
    expectOutcome(steady.cappedOutcome(6000, 1, 99), Kind::SETTLED, 31, 31, 6000);
}

TEST(VerdictOutcome, KindsAndNames) {
    EXPECT_TRUE((VerdictOutcome{Kind::NORMAL_EARLY}).early());
    EXPECT_TRUE((VerdictOutcome{Kind::SUFFICIENT_EARLY}).early());
    EXPECT_FALSE((VerdictOutcome{Kind::SETTLED}).early());
    EXPECT_FALSE((VerdictOutcome{Kind::CHOPPY}).early());
    // Each name must lead back to its kind. As with the level names, only the exact upper-case
    // form is accepted.
    for (Kind k : {Kind::NORMAL_EARLY, Kind::SUFFICIENT_EARLY, Kind::SETTLED, Kind::CHOPPY})
        EXPECT_EQ(VerdictOutcome::kindFromName(VerdictOutcome::name(k)), k);
    EXPECT_EQ(VerdictOutcome::name(Kind::SUFFICIENT_EARLY), "SUFFICIENT_EARLY");
    EXPECT_EQ(VerdictOutcome::kindFromName("settled"), std::nullopt);
}
