/*
 * Checks when a background speed measurement falls due, whether it may start, and how its figure
 * is judged and shown. The schedule turns uptime into a waiting time and a due flag, which stays
 * set until the caller clears it. A separate decision weighs connection, settings and playback,
 * and takes its last reasons from the playback gate. The verdict and strip tests cover the
 * finished figure on its own.
 */
#include "core/health/speed/BackgroundSchedule.h"

#include "core/health/speed/BackgroundStart.h"
#include "core/health/speed/SpeedVerdict.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ondrel;
using Action = BackgroundStart::Action;

namespace {

constexpr int64_t MIN = 60'000;
constexpr int64_t HOUR = 3'600'000;

} // namespace

TEST(BackgroundSchedule, Steps) {
    EXPECT_EQ(SpeedSchedule::stepOffsetMs(0), 5 * MIN);
    EXPECT_EQ(SpeedSchedule::stepOffsetMs(1), 30 * MIN);
    EXPECT_EQ(SpeedSchedule::stepOffsetMs(2), 1 * HOUR);
    EXPECT_EQ(SpeedSchedule::stepOffsetMs(3), 3 * HOUR);
    EXPECT_EQ(SpeedSchedule::stepOffsetMs(4), 5 * HOUR);
    // The step returned is the first whose offset lies strictly after the uptime, so at exactly
    // 300000 ms step 0 has passed and step 1 is next. The last rows fit steps two hours apart
    // after 3 h: 5, 7, 9 and 11 h.
    const struct {
        int64_t uptime;
        int64_t step;
    } rows[] = {{0, 0},    {299'999, 0},      {300'000, 1},  {1'799'999, 1}, {1'800'000, 2}, {HOUR - 1, 2},
                {HOUR, 3}, {3 * HOUR - 1, 3}, {3 * HOUR, 4}, {10 * HOUR, 7}, {11 * HOUR, 8}};
    for (const auto& r : rows)
        EXPECT_EQ(SpeedSchedule::firstStepAfter(r.uptime), r.step) << r.uptime;
}

TEST(BackgroundSchedule, FirstStepAtFiveMinutes) {
    BackgroundSchedule s;
    EXPECT_EQ(s.poll(0), HOUR > 5 * MIN ? 5 * MIN : HOUR);
    // Only 1 ms is left, but the wait is never shorter than a second. Once a step is due, poll
    // answers 15000 instead of the distance to the next step.
    EXPECT_EQ(s.poll(299'999), 1'000);
    EXPECT_FALSE(s.due());
    EXPECT_EQ(s.poll(300'000), 15'000);
    EXPECT_TRUE(s.due());
    EXPECT_EQ(s.nextStep(), 1);
    // Still due until the session clears it.
    EXPECT_EQ(s.poll(900'000), 15'000);
    s.setDue(false);
    EXPECT_EQ(s.poll(900'000), 30 * MIN - 900'000);
}

TEST(BackgroundSchedule, OverrideFromTheEnvironment) {
    // The text is a whole number of seconds and the result is in milliseconds. -1 stands for no
    // override and also covers text with a non-digit tail and numbers too large.
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv(nullptr), -1);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv(""), -1);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv("6O"), -1);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv("60"), 60'000);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv("+60"), 60'000);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv("-5"), -5'000);
    EXPECT_EQ(BackgroundSchedule::overrideFromEnv("99999999999999999"), -1);

    BackgroundSchedule s(BackgroundSchedule::overrideFromEnv("60"));
    EXPECT_EQ(s.poll(59'999), 1'000);
    // The override replaces only the first step. The later ones keep their offsets, so after
    // clearing at 400000 ms the wait is 1800000 - 400000 = 1400000.
    EXPECT_EQ(s.poll(400'000), 15'000);
    EXPECT_EQ(s.nextStep(), 1); // even though the poll came after five minutes
    s.setDue(false);
    EXPECT_EQ(s.poll(400'000), 30 * MIN - 400'000);
}

TEST(BackgroundSchedule, MissedStepsAreSkippedNotStacked) {
    BackgroundSchedule s;
    // Seven steps, 0 to 6, have passed by 10 h, yet they raise the due flag just once and the
    // schedule moves on to the 11 h step.
    EXPECT_EQ(s.poll(10 * HOUR), 15'000);
    EXPECT_EQ(s.nextStep(), 7);
    s.setDue(false);
    EXPECT_EQ(s.poll(10 * HOUR), HOUR);
    EXPECT_FALSE(s.due());

    BackgroundSchedule t;
    t.poll(HOUR);
    EXPECT_EQ(t.nextStep(), 3);
    t.setDue(false);
    // Two hours to the 3 h step, limited to one.
    EXPECT_EQ(t.poll(HOUR), HOUR);
}

namespace {

// The defaults let a start through, so a table row names only what it changes. Designated
// initialisers must follow the order of these fields.
struct Inputs {
    bool probeIdle = true;
    bool online = true;
    bool allowed = true;
    bool metered = false;
    bool effective = true;
    bool budget = true;
    bool episode = false;
    bool backoff = true;
    bool playing = true;
    double bufferS = 30;
    std::optional<double> cBar = 30;
    std::optional<double> r = 10;

    BackgroundStart::Result decide() const {
        return BackgroundStart::decide(probeIdle, online, allowed, metered, effective, budget, episode,
                                       backoff, playing, bufferS, cBar, r);
    }
};

} // namespace

TEST(BackgroundStart, Table) {
    // Rows with several obstacles pin the order of the checks: busy comes before metered and
    // episode, never-played before metered, and episode before back-off. Without playback the
    // gate's figures don't matter. With r at 10, a cBar of 29.9 is too low and 30 passes.
    const struct {
        const char* label;
        Inputs in;
        Action action;
        const char* reason;
    } rows[] = {
        {"favourable", {}, Action::START, "start"},
        {"busy beats everything",
         {.probeIdle = false, .metered = true, .episode = true},
         Action::NOT_NOW,
         "busy-or-offline"},
        {"offline", {.online = false}, Action::NOT_NOW, "busy-or-offline"},
        {"never played", {.allowed = false, .metered = true}, Action::NOT_NOW, "never-played"},
        {"metered", {.metered = true}, Action::DROP_DUE, "metered"},
        {"switches", {.effective = false}, Action::DROP_DUE, "setting-or-budget"},
        {"budget", {.budget = false}, Action::DROP_DUE, "setting-or-budget"},
        {"episode", {.episode = true, .backoff = false}, Action::NOT_NOW, "episode"},
        {"back-off", {.backoff = false}, Action::DROP_DUE, "backoff"},
        {"not playing", {.playing = false, .bufferS = 0, .cBar = {}, .r = {}}, Action::START, "start"},
        {"buffer 7.9", {.bufferS = 7.9}, Action::NOT_NOW, "gate:buffer"},
        {"buffer 8.0", {.bufferS = 8.0}, Action::START, "start"},
        {"buffer not a number", {.bufferS = NAN}, Action::START, "start"},
        {"cbar unknown", {.cBar = {}}, Action::NOT_NOW, "gate:cbar-unknown"},
        {"r unknown, as this program plays", {.r = {}}, Action::NOT_NOW, "gate:r-unknown"},
        {"cbar 29.9", {.cBar = 29.9}, Action::NOT_NOW, "gate:cbar-low"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const auto result = row.in.decide();
        EXPECT_EQ(BackgroundStart::name(result.action), BackgroundStart::name(row.action));
        EXPECT_EQ(result.reason, row.reason);
    }
}

TEST(BackgroundGate, Rules) {
    // A lower-bound figure below the bar says nothing; a full one passes.
    EXPECT_EQ(BackgroundGate::cBarForGate(20, true, 10), std::nullopt);
    EXPECT_EQ(BackgroundGate::cBarForGate(20, false, 10), 20);
    EXPECT_EQ(BackgroundGate::cBarForGate(30, true, 10), 30);
    EXPECT_EQ(BackgroundGate::cBarForGate(20, true, std::nullopt), 20);
    // The withheld figure has to surface as unknown; passed on as 20 it would be reported as low.
    Inputs lowerBound;
    lowerBound.cBar = BackgroundGate::cBarForGate(20, true, 10);
    EXPECT_EQ(lowerBound.decide().reason, "gate:cbar-unknown");

    EXPECT_TRUE(BackgroundGate::mayStart(false, 0, std::nullopt, std::nullopt));
    EXPECT_FALSE(BackgroundGate::mayStart(true, 30, 30, std::nullopt));
    EXPECT_FALSE(BackgroundGate::mayStart(true, 7.9, 30, 10));
    EXPECT_TRUE(BackgroundGate::mayStart(true, 8, 30, 10));
    EXPECT_EQ(BackgroundGate::waitState(true, 7, 30, 10), "buffer");
    EXPECT_EQ(BackgroundGate::waitState(true, 9, std::nullopt, 10), "cbar-unknown");
    EXPECT_EQ(BackgroundGate::waitState(true, 9, 30, std::nullopt), "r-unknown");
    EXPECT_EQ(BackgroundGate::waitState(true, 9, NAN, 10), "cbar-low");
    EXPECT_EQ(BackgroundGate::waitState(true, 9, 30, 10), "open");
    EXPECT_EQ(BackgroundGate::waitState(false, 0, std::nullopt, std::nullopt), "open");

    // A start needs a buffer of 8, but a running measurement is only stopped below 5, so small
    // dips in between don't end it. The last argument forces a stop at any buffer, though not when
    // the first is false.
    EXPECT_TRUE(BackgroundGate::mustAbort(true, 4.9, false));
    EXPECT_FALSE(BackgroundGate::mustAbort(true, 5.0, false));
    EXPECT_TRUE(BackgroundGate::mustAbort(true, 60, true));
    EXPECT_TRUE(BackgroundGate::mustAbort(true, NAN, false));
    EXPECT_FALSE(BackgroundGate::mustAbort(false, 0, true));
}

TEST(SpeedVerdict, Assess) {
    using Kind = SpeedVerdict::Kind;
    // A figure below half the reference is low, so 49 of 100 counts and 50 doesn't. A contract of
    // 0 is ignored in favour of the usual speed: 10 of 40 gives 25 percent. The percentage is at
    // least 1, as for 0.2 of 100, and a low figure outranks a slow ramp. A speed of 0 gives no
    // verdict.
    const struct {
        double mbps;
        bool unstable;
        bool slowRamp;
        std::optional<double> usual;
        std::optional<double> contract;
        SpeedVerdict::Result result;
    } rows[] = {
        {49, false, false, std::nullopt, 100, {Kind::LOW_PCT, 49, false}},
        {50, false, false, std::nullopt, 100, {Kind::NONE, 0, false}},
        {0.2, true, false, std::nullopt, 100, {Kind::LOW_PCT, 1, true}},
        {10, false, false, 40, 0, {Kind::LOW_PCT, 25, false}},
        {10, true, false, std::nullopt, std::nullopt, {Kind::CHOPPY, 0, false}},
        {30, false, true, 40, std::nullopt, {Kind::CHOPPY, 0, false}},
        {30, false, true, 10, std::nullopt, {Kind::NONE, 0, false}},
        {30, false, true, 300, std::nullopt, {Kind::LOW_PCT, 10, false}},
        {0, false, false, 40, std::nullopt, {Kind::NONE, 0, false}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SpeedVerdict::assess(r.mbps, r.unstable, r.slowRamp, r.usual, r.contract), r.result)
            << r.mbps;
}

TEST(SpeedStrip, SentenceAndPlace) {
    // From 85 percent of the usual speed upwards no number is given. Below that the percentage is
    // at least 1, even for 0 of 0.
    EXPECT_EQ(SpeedStrip::sentence(8.5, 10), SpeedStrip::Sentence(SpeedStrip::Usual{}));
    EXPECT_EQ(SpeedStrip::sentence(8.4, 10), SpeedStrip::Sentence(84));
    EXPECT_EQ(SpeedStrip::sentence(0.001, 10), SpeedStrip::Sentence(1));
    EXPECT_EQ(SpeedStrip::sentence(0, 0), SpeedStrip::Sentence(1));
    // Equal bounds would divide by zero, so the place is the middle. Values outside the bounds are
    // held at the ends.
    EXPECT_EQ(SpeedStrip::frac(5, 3, 3), 0.5);
    EXPECT_EQ(SpeedStrip::frac(5, 0, 10), 0.5);
    EXPECT_EQ(SpeedStrip::frac(-1, 0, 10), 0.0);
    EXPECT_EQ(SpeedStrip::frac(11, 0, 10), 1.0);
}
