/*
 * Runs whole speed tests on a fake line that shares a manual clock with the probe, so byte counts
 * and stop times are exact. At the usual 80 Mbit/s a read brings 20,000 bytes every 2 ms; the
 * first comes 2 ms into the run, and measured time counts from it. Stand-alone tests end by time,
 * byte cap, request limit, error or cancel. Stall-time tests also add the player's own stream to
 * the line's rate and may end on a verdict from a VerdictEngine. A ProbeRun holds the state of a
 * run, and its back-off carries a refusal over to the next test.
 */
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/VerdictEngine.h"
#include "tests/core/health/FakeChunkLine.h"
#include "tests/support/ManualClock.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace ondrel;
using namespace ondrel::testing;

namespace {

// The file is 90 MB, smaller than the cap of 100 MB, so a test that reaches the cap needs a second
// request.
const std::string URL = "https://speed.example/__down?bytes=90000000";
constexpr int64_t WALL = 1'767'225'600'000;

// Alternates between two rates every 250 ms window.
double alternating(int64_t t, double low, double high) {
    // Times before zero count as the first window. With 20 and 60, t = 249 gives 20, t = 250 gives
    // 60 and t = 500 gives 20 again.
    return (t < 0 ? 0 : t / 250) % 2 == 0 ? low : high;
}

// Two clocks are kept apart on purpose: clock moves with the line and starts at 1,000,000 ms,
// which the tests subtract to get elapsed time, while wall stands still for the back-off, so a
// recorded test has exactly the time WALL. The line must be declared after clock, and backoff
// after store and wall.
struct ProbeRun {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 1'000'000};
    test::ManualClock wall{WALL};
    FakeChunkLine line{clock};
    SpeedProbe::Handle handle;
    std::shared_ptr<SpeedBackoff::MemoryStore> store = std::make_shared<SpeedBackoff::MemoryStore>();
    SpeedBackoff backoff{store, wall};
    std::vector<double> live;

    SpeedProbe::Result standalone(int64_t hardMs = 10'000, const std::string& url = URL) {
        return SpeedProbe::runCancellable(
            line, handle, url, hardMs, [this](double x) { live.push_back(x); }, &backoff, clock);
    }
    SpeedProbe::Result stallTime(VerdictEngine& engine, int64_t maxBytes, int64_t maxMs,
                                 std::function<int64_t()> streamBytes = {}, const std::string& url = URL) {
        // Without a stream the player counts as loading nothing, so the figure is that of the line
        // alone.
        if (!streamBytes) streamBytes = [] { return int64_t{0}; };
        return SpeedProbe::runVerdict(
            line, handle, engine, streamBytes, url, maxBytes, maxMs, [this](double x) { live.push_back(x); },
            &backoff, clock);
    }
    // The player's stream at a steady rate from now on.
    std::function<int64_t()> stream(double mbps, int64_t base = 0) {
        // The start is taken when stream is called, so call it right before the run. One Mbit/s is
        // 125 bytes per ms: 4 Mbit/s adds 500 bytes per ms to base, or 1,000,000 in two seconds.
        const int64_t start = clock.monotonicMs();
        return [this, start, mbps, base] {
            return base + std::llround((clock.monotonicMs() - start) * mbps * 125.0);
        };
    }
    int64_t lastTest() { return store->getLong(SpeedBackoff::LAST_TEST_KEY); }
};

// This engine has no usual speeds to compare with, and the tests that use it expect no verdict,
// which lets them check the plain figures and limits.
VerdictEngine plainEngine() {
    return VerdictEngine(std::nullopt, 4000.0, true);
}

} // namespace

TEST(SpeedProbeRun, SteadyLineStopsAtFiveSecondsAsComplete) {
    ProbeRun run;
    const SpeedProbe::Result r = run.standalone();
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.unstable);
    EXPECT_FALSE(r.capped);
    EXPECT_FLOAT_EQ(r.mbps, 80);
    EXPECT_FLOAT_EQ(r.decisionMbps, 80);
    // Reads fall at 0, 2, 4 and so on to 5,000 ms, which makes 2,501 of them, since the read at 0
    // counts too.
    EXPECT_EQ(r.bytes, 2501 * 20'000) << "the first read at or after 5,000 ms ends it";
    ASSERT_EQ(run.line.opened().size(), 1u);
    // The time-out is the limit of 10,000 ms plus 3,000 ms for the answer to begin.
    EXPECT_EQ(run.line.opened()[0].timeoutMs, 13'000);
    EXPECT_EQ(run.lastTest(), WALL);
    // From 500 ms on, one figure at least 300 ms after the one before.
    ASSERT_EQ(run.live.size(), 16u);
    for (double x : run.live)
        EXPECT_DOUBLE_EQ(x, 80);
}

TEST(SpeedProbeRun, UnsteadyLineRunsToTenSecondsAndCountsOnlyWhenItSettled) {
    const struct {
        const char* label;
        std::function<double(int64_t)> mbps;
        bool complete;
        float decisionMbps;
    } cases[] = {
        {"choppy throughout", [](int64_t t) { return alternating(t, 20, 60); }, false, 40},
        {"settles after 6 s", [](int64_t t) { return t < 6000 ? alternating(t, 20, 60) : 40.0; }, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeRun run;
        run.line.mbps = c.mbps;
        const SpeedProbe::Result r = run.standalone();
        EXPECT_TRUE(r.unstable);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_FALSE(r.capped);
        // The shown figure is the 90th percentile of the 38 windows. Even the line that settles
        // has 11 windows at 60, more than the top tenth, so both lines give 60.
        EXPECT_FLOAT_EQ(r.mbps, 60);
        // The median leaves out the first six windows and takes the other 32. The choppy line has
        // sixteen at 20 and sixteen at 60, whose middle pair averages 40; the settled one has
        // eight of each around sixteen at 40.
        EXPECT_FLOAT_EQ(r.decisionMbps, c.decisionMbps) << "the post-ramp median";
        EXPECT_EQ(run.clock.monotonicMs() - 1'000'000, 10'002) << "ends at the read at 10,000 ms";
    }
}

TEST(SpeedProbeRun, ByteCapEndsTheTestAsComplete) {
    // At 1,000 Mbit/s a read brings 250,000 bytes, so the 400th, at 798 ms, reaches the cap after
    // one full window. At 2,000 Mbit/s the 200th read reaches it at 398 ms, before the first
    // window ends at 750 ms, so the bytes are divided by the elapsed time. That gives about 2,010,
    // not 2,000, because the read at 0 ms adds bytes but no time.
    const struct {
        const char* label;
        double mbps;
        int64_t elapsed; // of the read that reaches 100,000,000 bytes
        float expected;
    } cases[] = {
        {"with a window", 1000, 798, 1000},
        {"before the first window: the plain average", 2000, 398,
         static_cast<float>(100e6 * 8 / 0.398 / 1e6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeRun run;
        run.line.mbps = [&c](int64_t) { return c.mbps; };
        const SpeedProbe::Result r = run.standalone();
        EXPECT_TRUE(r.capped);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.bytes, SpeedProbe::MAX_TEST_BYTES);
        EXPECT_FLOAT_EQ(r.mbps, c.expected);
        EXPECT_EQ(run.line.opened().size(), 2u) << "the 90 MB file and part of the next";
        // The extra 2 ms pass before the first read, from which elapsed time is counted.
        EXPECT_EQ(run.clock.monotonicMs() - 1'000'000, c.elapsed + 2);
    }
}

// A 429 and a 5xx are the service refusing for now: they block the next tests; other
// statuses only end this one.
TEST(SpeedProbeRun, FailedStatusEndsTheTestAndARefusalBlocksTheNext) {
    const struct {
        int status;
        const char* error;
        int64_t blockedMs;
    } cases[] = {{429, "HTTP 429", 120'000}, {503, "HTTP 503", 120'000}, {404, "HTTP 404", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ProbeRun run;
        // A single listed answer serves later requests as well. The 404 carries the same
        // Retry-After, which must be ignored for it.
        run.line.answers = {FakeAnswer::withStatus(c.status, {{"Retry-After", "120"}})};
        const SpeedProbe::Result r = run.standalone();
        EXPECT_EQ(run.handle.error, c.error);
        EXPECT_EQ(r, SpeedProbe::Result());
        EXPECT_EQ(run.backoff.blockedForMs(), c.blockedMs);
        EXPECT_EQ(run.lastTest(), WALL) << "a failed test still counts as a test";

        SpeedProbe::Handle next;
        SpeedProbe::runCancellable(run.line, next, URL, 10'000, {}, &run.backoff, run.clock);
        EXPECT_EQ(next.error, c.blockedMs > 0 ? "backoff" : c.error);
        // A blocked test opens nothing, so the count stays at one; after the 404 the next test
        // does go out and meets the same answer.
        EXPECT_EQ(run.line.opened().size(), c.blockedMs > 0 ? 1u : 2u);
    }
}

TEST(SpeedProbeRun, NothingIsSentWithoutAnAddressOrUnderTheBackoff) {
    ProbeRun run;
    EXPECT_EQ(run.standalone(10'000, ""), SpeedProbe::Result());
    EXPECT_EQ(run.handle.error, "not configured");
    auto engine = plainEngine();
    SpeedProbe::Handle stall;
    SpeedProbe::runVerdict(run.line, stall, engine, {}, "", ChainDecision::NO_BYTE_CAP, 10'000, {},
                           &run.backoff, run.clock);
    EXPECT_EQ(stall.error, "not configured");

    // This sets the block directly, as a 429 asking for 600 seconds would.
    run.backoff.onRateLimited("600");
    SpeedProbe::Handle blocked;
    SpeedProbe::runVerdict(run.line, blocked, engine, {}, URL, ChainDecision::NO_BYTE_CAP, 10'000, {},
                           &run.backoff, run.clock);
    EXPECT_EQ(blocked.error, "backoff");
    EXPECT_TRUE(run.line.opened().empty());
    // A test turned away before its first request is not recorded, whereas one that the server
    // refused is.
    EXPECT_EQ(run.lastTest(), 0);
}

TEST(SpeedProbeRun, EndedResponsesContinueTheTestUpToElevenRequests) {
    ProbeRun run;
    run.line.answers = {FakeAnswer::body(1000)};
    const SpeedProbe::Result r = run.standalone();
    EXPECT_EQ(run.line.opened().size(), 11u);
    EXPECT_EQ(r.bytes, 11'000);
    // Running out of requests does not make a result complete: 11,000 bytes arrive long before the
    // five seconds at which a steady test may stop.
    EXPECT_FALSE(r.complete);

    ProbeRun stall;
    stall.line.answers = {FakeAnswer::body(1000)};
    auto engine = plainEngine();
    stall.stallTime(engine, ChainDecision::NO_BYTE_CAP, 10'000);
    EXPECT_EQ(stall.line.opened().size(), 11u);
}

TEST(SpeedProbeRun, TransferErrorEndsTheTestWithItsText) {
    const struct {
        const char* label;
        FakeAnswer answer;
    } cases[] = {
        {"after some bytes", FakeAnswer::body(5000).failing("Transferred a partial file")},
        {"without a head", FakeAnswer::noHead("Couldn't connect to server")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeRun run;
        run.line.answers = {c.answer};
        run.standalone();
        EXPECT_EQ(run.handle.error, c.answer.error);
        EXPECT_EQ(run.line.opened().size(), 1u);
    }
}

TEST(SpeedProbeRun, DeadlineIsTestedOnlyBeforeEachRequest) {
    ProbeRun late;
    // The first byte comes within the 13,000 ms deadline, and the five seconds measured from it
    // then run past that deadline without being cut short.
    late.line.answers = {FakeAnswer().delayed(12'000)};
    const SpeedProbe::Result r = late.standalone();
    EXPECT_TRUE(r.complete) << "a first byte late in the deadline still gets its measuring time";
    EXPECT_EQ(r.bytes, 2501 * 20'000);

    // The next request gets what is left of the deadline as its time-out, at least 1 ms.
    ProbeRun edge;
    // One read after a delay of 12,997 ms uses up nearly the whole deadline, yet the second
    // request is still opened.
    edge.line.answers = {FakeAnswer::body(20'000).delayed(12'997), FakeAnswer::body(0)};
    edge.standalone();
    ASSERT_GE(edge.line.opened().size(), 2u);
    EXPECT_EQ(edge.line.opened()[1].timeoutMs, 1);
}

TEST(SpeedProbeRun, LiveFigureIsTheLastSecond) {
    ProbeRun run;
    run.line.mbps = [](int64_t t) { return t < 1000 ? 40.0 : 120.0; };
    run.standalone();
    ASSERT_GE(run.live.size(), 4u);
    EXPECT_DOUBLE_EQ(run.live[0], 40); // at 500 ms, over 500 ms
    EXPECT_DOUBLE_EQ(run.live[1], 40); // at 800 ms
    // 900 ms at 40 and 100 ms at 120 average 48; 300 ms later the shares are 600 and 400 ms, which
    // gives 72.
    EXPECT_DOUBLE_EQ(run.live[2], 48); // at 1100 ms, over [100, 1100]
    EXPECT_DOUBLE_EQ(run.live[3], 72); // at 1400 ms
}

TEST(SpeedProbeRun, CancelKeepsTheStandaloneFigureButNeverCompletes) {
    ProbeRun run;
    // The cancel lands between reads at 3,000 ms, when full windows already exist, so the figure
    // of 80 can be kept.
    run.line.afterRead = [&run](int64_t t) {
        if (t >= 3000) run.handle.cancel();
    };
    const SpeedProbe::Result r = run.standalone();
    EXPECT_FALSE(r.complete);
    EXPECT_FLOAT_EQ(r.mbps, 80);
    EXPECT_EQ(run.lastTest(), 0) << "a cancelled test is not recorded";
}

TEST(SpeedProbeRun, StallTimeTestWithoutVerdictAddsTheStreamAfterOnePointFiveSeconds) {
    // At 500 bytes per ms the counter passes 2^31 after 1,000 ms, in the middle of the two
    // measured seconds.
    const int64_t nearWrap = (int64_t{1} << 31) - 500'000;
    const struct {
        const char* label;
        int64_t maxMs;
        bool wraps;
        float expected;
    } cases[] = {
        {"measured 2 s", 2000, false, static_cast<float>(2002 * 500 * 8 / 2.0 / 1e6 + 80)},
        {"measured 2 s across a 32-bit counter wrap", 2000, true,
         static_cast<float>(2002 * 500 * 8 / 2.0 / 1e6 + 80)},
        {"measured 1.4 s", 1400, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeRun run;
        auto engine = plainEngine();
        auto plain = run.stream(4, c.wraps ? nearWrap : 0);
        // The engine's counter is a signed 32-bit number.
        std::function<int64_t()> bytes = plain;
        if (c.wraps)
            bytes = [plain] {
                // Past 2^31 - 1 the count turns negative, as the engine would report it, and the
                // result must be the same as without the wrap.
                return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(plain())));
            };
        const SpeedProbe::Result r = run.stallTime(engine, ChainDecision::NO_BYTE_CAP, c.maxMs, bytes);
        EXPECT_FALSE(r.verdict);
        EXPECT_FALSE(r.complete);
        EXPECT_NEAR(r.mbps, c.expected, 1e-3);
        EXPECT_FLOAT_EQ(r.decisionMbps, r.mbps);
    }
}

TEST(SpeedProbeRun, VerdictEndsTheStallTimeTestEarly) {
    // The verdict adds the player's own stream (4 Mbit/s) to the line, also when the engine's
    // 32-bit byte counter wraps during the test.
    for (const bool wraps : {false, true}) {
        SCOPED_TRACE(wraps ? "counter wraps" : "plain counter");
        ProbeRun run;
        SpeedReference::Stats usual{10, 100, 50, 60, 70};
        VerdictEngine engine(usual, 4000.0, false);
        // runForDecision takes no limits as arguments and finds them in the handle's decision, so
        // this must be set before the run.
        run.handle.decision = ChainDecision(Measure::VERDICT, "O-5");
        // The wrap comes after 1,000,000 / 500 = 2,000 ms, before the verdict at 3,000 ms.
        auto plain = run.stream(4, wraps ? (int64_t{1} << 31) - 1'000'000 : 0);
        std::function<int64_t()> bytes = plain;
        if (wraps)
            bytes = [plain] {
                return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(plain())));
            };
        const SpeedProbe::Result r =
            SpeedProbe::runForDecision(run.line, run.handle, engine, bytes, URL, {}, &run.backoff, run.clock);
        ASSERT_TRUE(r.verdict);
        EXPECT_EQ(r.verdict->kind, VerdictOutcome::Kind::NORMAL_EARLY);
        EXPECT_EQ(r.verdict->stoppedAtMs, 3000);
        // The stream brings 3,002 × 500 = 1,501,000 bytes, about 4.003 Mbit/s over three seconds,
        // on top of the line's 80.
        EXPECT_NEAR(r.verdict->displayMbps, 3002 * 500 * 8 / 3.0 / 1e6 + 80, 1e-9);
        EXPECT_TRUE(r.complete);
        EXPECT_FLOAT_EQ(r.mbps, static_cast<float>(r.verdict->displayMbps));
        // Decisions take the line's rate from the verdict, while the shown figure includes the
        // player's stream.
        EXPECT_FLOAT_EQ(r.decisionMbps, static_cast<float>(r.verdict->lineMbps));
        EXPECT_EQ(r.bytes, 1501 * 20'000);
    }
}

TEST(SpeedProbeRun, MeteredDecisionCapsTheStallTimeTest) {
    ProbeRun run;
    VerdictEngine engine(std::nullopt, 20'000.0, false); // no early verdict: 80 < 8 × 20
    run.handle.decision = ChainDecision(Measure::VERDICT, "O-5", 1500, 0, 0, 40'000'000, 5000);
    const SpeedProbe::Result r =
        SpeedProbe::runForDecision(run.line, run.handle, engine, {}, URL, {}, &run.backoff, run.clock);
    EXPECT_TRUE(r.capped);
    // At 80 Mbit/s the 2,000th read reaches the cap at 3,998 ms. With the early verdict ruled out,
    // it is the cap that ends the test, and a verdict is still given.
    EXPECT_EQ(r.bytes, 40'000'000);
    ASSERT_TRUE(r.verdict);
    EXPECT_EQ(r.verdict->kind, VerdictOutcome::Kind::NORMAL_EARLY);
    EXPECT_TRUE(r.complete);
}

TEST(SpeedProbeRun, CancelDropsTheStallTimeVerdict) {
    ProbeRun run;
    SpeedReference::Stats usual{10, 100, 50, 60, 70};
    VerdictEngine engine(usual, 4000.0, false);
    // Cancelled while the read that brings the verdict is handled.
    auto bytes = [&run] {
        // 3,002 ms on the clock is 3,000 ms of measured time, when this engine would give its
        // verdict. Cancelling from the byte callback puts the cancel between the arrival of the
        // read and the use of the verdict.
        if (run.clock.monotonicMs() - 1'000'000 >= 3002) run.handle.cancel();
        return int64_t{0};
    };
    const SpeedProbe::Result r = run.stallTime(engine, ChainDecision::NO_BYTE_CAP, 10'000, bytes);
    EXPECT_FALSE(r.verdict);
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(r.unstable);
    EXPECT_GT(r.mbps, 0) << "the figure stays";
    EXPECT_FLOAT_EQ(r.decisionMbps, r.mbps);
}

TEST(SpeedProbeHandle, CancelRunsTheActionOnceAndLateAttachRunsAtOnce) {
    SpeedProbe::Handle handle;
    int runs = 0;
    // The action asks the handle for its state, which would lock up if cancel held the handle's
    // lock while running it.
    handle.attach([&] {
        ++runs;
        EXPECT_TRUE(handle.cancelled()) << "runs outside the lock";
    });
    EXPECT_FALSE(handle.cancelled());
    handle.cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handle.replaceAction([] {}));
    // A transfer attached after the cancel must be ended as well, so its action runs within attach
    // and the count goes from 1 to 2.
    handle.attach([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}
