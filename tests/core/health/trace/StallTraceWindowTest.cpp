#include "core/health/trace/StallTraceWindow.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace ondrel;

namespace {

constexpr double R = 1000; // kbit/s
constexpr int64_t D = 500;

// Bytes a 500 ms tick carries at share x of R.
int64_t atR(double x) {
    return static_cast<int64_t>(x * R * D / 8);
}

StallTick tick(int64_t bytes, int64_t bufferedMs = 0, bool loading = true, bool playing = false) {
    return StallTick{0, D, bytes, bufferedMs, loading, playing};
}

// A window written as letters, each a 500 ms loading tick with an empty buffer: 'D' at share
// `share` of R, 'I' idle. It follows one anchor tick whose full buffer marks where the drain
// began, so the window is exactly these ticks.
std::vector<StallTick> drained(const std::string& pattern, double share) {
    std::vector<StallTick> ticks{tick(0, 10'000, false)};
    for (char c : pattern)
        ticks.push_back(tick(c == 'D' ? atR(share) : 0));
    return ticks;
}

} // namespace

namespace ondrel {
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const TraceWindow& w) {
    return out << name(w.trace) << " p=" << w.p << " rho=" << w.rho << " rhoPre=" << w.rhoPre << " z=" << w.z
               << " g=" << w.g << " n=" << w.n << " c=" << w.cCandidate;
}
} // namespace ondrel

TEST(StallTraceWindow, Rate) {
    EXPECT_EQ(StallTraceWindow::rate({}), 0.0);
    const std::vector<StallTick> ticks{tick(atR(1)), tick(atR(0.5))};
    EXPECT_DOUBLE_EQ(StallTraceWindow::rate(ticks), 750.0);
    const std::vector<StallTick> timeless{StallTick{0, 0, 5000}};
    EXPECT_EQ(StallTraceWindow::rate(timeless), 0.0);
}

TEST(StallTraceWindow, NothingToJudge) {
    const auto ticks = drained("DDDDDDD", 1.0);
    EXPECT_EQ(StallTraceWindow::classify({}, R, false),
              (TraceWindow{StallTrace::U, 0, 0, 0, 0, 0, 0, false}));
    EXPECT_EQ(StallTraceWindow::classify(ticks, 0, false),
              (TraceWindow{StallTrace::U, 0, 0, 0, 0, 0, 0, false}));
    EXPECT_EQ(StallTraceWindow::classify(ticks, -5, false).n, 0);
    // Five ticks in the window, one of them not loading: four loading ticks are too few.
    auto four = drained("DDDDD", 1.0);
    four[3].loading = false;
    EXPECT_EQ(StallTraceWindow::classify(four, R, false),
              (TraceWindow{StallTrace::U, 0, 0, 0, 0, 0, 4, false}));
    const std::vector<StallTick> single{tick(atR(1))};
    EXPECT_EQ(StallTraceWindow::classify(single, R, false).n, 1);
}

TEST(StallTraceWindow, Classes) {
    const struct {
        const char* label;
        std::string pattern;
        double share;
        bool defaultR;
        StallTrace trace;
        double p, rho;
        int64_t z, g;
        bool cCandidate;
    } cases[] = {
        {"steady at R, then exactly three idle", "DDDDDDDIII", 1.0, false, StallTrace::K_CLIFF, 0.7, 0.7, 3,
         0, false},
        {"steady at R, then two idle", "DDDDDDDDII", 1.0, false, StallTrace::A, 0.8, 0.8, 2, 0, false},
        {"eight at 1.2 R, two idle", "DDDDDDDDII", 1.2, false, StallTrace::U, 0.8, 0.96, 2, 0, true},
        {"p 0.8, rho 0.5", "DDDDDDDDII", 0.625, false, StallTrace::A, 0.8, 0.5, 2, 0, false},
        {"p 0.8, rho 0.75, measured R", "DDDDDDDDII", 0.9375, false, StallTrace::A, 0.8, 0.75, 2, 0, false},
        {"p 0.8, rho 0.75, default R", "DDDDDDDDII", 0.9375, true, StallTrace::U, 0.8, 0.75, 2, 0, false},
        {"p 0.8, rho 0.69, default R", "DDDDDDDDII", 0.8625, true, StallTrace::A, 0.8, 0.69, 2, 0, false},
        {"rho exactly 0.1", "DDDDDDDDDD", 0.1, false, StallTrace::A, 1.0, 0.1, 0, 0, false},
        {"rho just below 0.1", "DDDDDDDDDD", 0.0992, false, StallTrace::U, 1.0, 0.0992, 0, 0, false},
        {"p exactly 0.7", "DDDDDIDIDI", 1.0, false, StallTrace::A, 0.7, 0.7, 1, 2, false},
        {"p 0.6 with two gaps", "DDDDIIDIDI", 1.0, false, StallTrace::A_CUT, 0.6, 0.6, 1, 2, false},
        {"p 0.5, rho 0.3, two gaps of two", "DDIIDIID", 0.6, false, StallTrace::A_CUT, 0.5, 0.3, 0, 2, false},
        {"p 0.5, rho 0.3, one gap", "DDIIDDII", 0.6, false, StallTrace::U, 0.5, 0.3, 2, 1, false},
        {"a run of four is no gap", "DIIIIDIIDD", 0.75, false, StallTrace::U, 0.4, 0.3, 0, 1, false},
        {"a run of three is a gap", "DIIIDIIDD", 0.75, false, StallTrace::A_CUT, 4.0 / 9, 1.0 / 3, 0, 2,
         false},
        {"a gap at the very start counts", "IIDIIDD", 0.5, false, StallTrace::A_CUT, 3.0 / 7, 1.5 / 7, 0, 2,
         false},
        {"one gap, then three idle", "DIIDDIII", 0.6, false, StallTrace::A, 0.375, 0.225, 3, 1, false},
        {"two gaps, rho at the threshold", "DIIDIIDDDD", 1.5, false, StallTrace::U, 0.6, 0.9, 0, 2, true},
        {"all idle", "IIIIII", 1.0, false, StallTrace::U, 0, 0, 6, 0, false},
    };
    for (const auto& c : cases) {
        const TraceWindow w = StallTraceWindow::classify(drained(c.pattern, c.share), R, c.defaultR);
        EXPECT_EQ(w.trace, c.trace) << c.label << ": " << w;
        EXPECT_NEAR(w.p, c.p, 1e-9) << c.label;
        EXPECT_NEAR(w.rho, c.rho, 1e-3) << c.label;
        EXPECT_EQ(w.z, c.z) << c.label;
        EXPECT_EQ(w.g, c.g) << c.label;
        EXPECT_EQ(w.n, static_cast<int64_t>(c.pattern.size())) << c.label;
        EXPECT_EQ(w.cCandidate, c.cCandidate) << c.label;
    }
}

TEST(StallTraceWindow, RhoPreOfTheActivePart) {
    const TraceWindow w = StallTraceWindow::classify(drained("DDDDIII", 0.8), R, false);
    EXPECT_NEAR(w.rhoPre, 0.8, 1e-9);
    EXPECT_EQ(w.trace, StallTrace::A); // rhoPre below 0.9: no cliff
    EXPECT_EQ(StallTraceWindow::classify(drained("DDDDIII", 0.9), R, false).trace, StallTrace::K_CLIFF);
}

TEST(StallTraceWindow, RhoPreLooksBeforeAnIdleWindow) {
    // Five full-buffer ticks of delivery, then six idle ticks after the drain began.
    const auto withEarlier = [](double share) {
        std::vector<StallTick> ticks;
        for (int i = 0; i < 6; ++i)
            ticks.push_back(tick(atR(i == 0 ? 3.0 : share), 10'000));
        for (int i = 0; i < 6; ++i)
            ticks.push_back(tick(0));
        return ticks;
    };
    const TraceWindow cliff = StallTraceWindow::classify(withEarlier(1.0), R, false);
    EXPECT_EQ(cliff, (TraceWindow{StallTrace::K_CLIFF, 0, 0, 1.0, 6, 0, 6, false})) << cliff;
    const TraceWindow slow = StallTraceWindow::classify(withEarlier(0.5), R, false);
    EXPECT_EQ(slow.trace, StallTrace::A) << slow; // data flowed, too slowly, before it stopped
    EXPECT_NEAR(slow.rhoPre, 0.5, 1e-9);
    // Nothing delivered at all: unclear, and no earlier rate.
    std::vector<StallTick> none{tick(0, 10'000, false)};
    for (int i = 0; i < 6; ++i)
        none.push_back(tick(0));
    EXPECT_EQ(StallTraceWindow::classify(none, R, false),
              (TraceWindow{StallTrace::U, 0, 0, 0, 6, 0, 6, false}));
}

TEST(StallTraceWindow, RhoPreWithFewerThanThreeActive) {
    // Two active ticks in the window: the rate is taken from the last five active loading
    // ticks of the whole input (three before the window, two inside).
    std::vector<StallTick> ticks{tick(atR(2), 10'000), tick(atR(2), 10'000), tick(atR(2), 10'000),
                                 tick(atR(2), 10'000), tick(atR(0.5), 10'000)};
    for (char c : std::string("DDIII"))
        ticks.push_back(tick(c == 'D' ? atR(0.5) : 0));
    const TraceWindow w = StallTraceWindow::classify(ticks, R, false);
    EXPECT_NEAR(w.rhoPre, (2 + 2 + 0.5 + 0.5 + 0.5) / 5, 1e-9) << w;
    EXPECT_EQ(w.trace, StallTrace::K_CLIFF);
}

TEST(StallTraceWindow, ReferenceIsTheLargestBufferWithFewPlayingTicks) {
    // One early high buffer sets the reference, so the drain starts right after it.
    std::vector<StallTick> ticks{tick(0, 10'000, false)};
    for (int i = 0; i < 9; ++i)
        ticks.push_back(tick(atR(1), 5000, true, true));
    EXPECT_EQ(StallTraceWindow::classify(ticks, R, false).n, 9);
    // Without it every tick holds the usual buffer: the window is the minimum of five.
    ticks.front().bufferedMs = 5000;
    EXPECT_EQ(StallTraceWindow::classify(ticks, R, false).n, 5);
}

TEST(StallTraceWindow, MedianOfTheNewestSixtyPlayingTicks) {
    // Buffers: 100000, thirty of 3000, twenty-five of 1000, one 2000, four of 1000. The newest
    // sixty have the median 2500, so the drain starts after the 2000 tick and the window is
    // widened to five; counting the oldest too would give 3000 and a window of thirty.
    std::vector<StallTick> ticks;
    const auto add = [&](int count, int64_t buffer) {
        for (int i = 0; i < count; ++i)
            ticks.push_back(tick(atR(1), buffer, true, true));
    };
    add(1, 100'000);
    add(30, 3000);
    add(25, 1000);
    add(1, 2000);
    add(4, 1000);
    ASSERT_EQ(ticks.size(), 61u);
    EXPECT_EQ(StallTraceWindow::classify(ticks, R, false).n, 5);
}

TEST(StallTraceWindow, NineteenPlayingTicksUseTheLargestBuffer) {
    const auto build = [](int playing) {
        std::vector<StallTick> ticks;
        for (int i = 0; i < playing; ++i)
            ticks.push_back(tick(atR(1), i == 0 ? 9000 : 4000, true, true));
        for (int i = 0; i < 8; ++i)
            ticks.push_back(tick(atR(1), 3500, true, false));
        return ticks;
    };
    // 19 playing: the reference is 9000, nothing after the first tick reaches 7200.
    EXPECT_EQ(StallTraceWindow::classify(build(19), R, false).n, 26);
    // 20 playing: the median 4000 puts the mark at 3200, which the tick before the last still
    // holds, so the window is widened to the minimum of five.
    EXPECT_EQ(StallTraceWindow::classify(build(20), R, false).n, 5);
}

TEST(StallTraceWindow, WindowIsCutToThirty) {
    // The buffer never reached 0.8 of the reference before the final tick.
    std::vector<StallTick> ticks;
    for (int i = 0; i < 40; ++i)
        ticks.push_back(tick(atR(1), i == 39 ? 5000 : 0));
    EXPECT_EQ(StallTraceWindow::classify(ticks, R, false).n, 30);
}
