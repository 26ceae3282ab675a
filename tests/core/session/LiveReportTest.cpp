#include "core/health/stall/StallChain.h"
#include "core/health/stall/StallChannelId.h"
#include "tests/core/session/LiveStallSupport.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

class LiveReportTest : public LiveStallTest {
protected:
    // A channel that stalled, was measured choppy and plays again, after three long stalls on two
    // channels within the last minutes: the report's trigger holds, the line looks bad.
    void troubledEpisode(int64_t verdictAgeMs = 0) {
        VerdictOutcome verdict;
        verdict.kind = VerdictOutcome::Kind::CHOPPY;
        verdict.lineMbps = 20;
        stalls.fullTest = SpeedProbe::Result(20, true, 2'000'000, true, false, 20.0f, verdict);
        started(wifi());
        progress(100'000);
        progress(200'000);
        step(1000);
        runTests();
        clock.advance(verdictAgeMs);
        StallChain& chain = session->stallChain();
        const int64_t now = clock.uptimeMs();
        const int64_t other = StallChannelId::of("2");
        const int64_t own = session->stallCid();
        int64_t at = now - 400'000;
        for (const int64_t channel : {other, own, own}) {
            chain.log.onStall(channel, std::string("demo.example"), StallTrace::A, false, false, at, false,
                              "copy", 8000, at - 8000);
            chain.log.onStallEnded(at);
            at += 120'000;
        }
        if (!chain.episode.active()) chain.episode.open(now - 1000, true);
        progress(300'000);
        // The tune's controls have gone: no overlay keeps the box back.
        session->setOsdVisible(false);
    }
    // Plays on until the armed check has run.
    void untilChecked() {
        const int64_t due = session->reportCheckAt();
        ASSERT_GT(due, 0);
        while (clock.uptimeMs() < due)
            progress();
    }
    size_t checks() const { return trace.countPrefix("OndrelPlayer K-110: rapor "); }
    // A second test over a scripted network whose every connect takes 20 ms.
    LoadedLatencyProbe scriptedSecondTest() {
        return LoadedLatencyProbe(
            {"https", "speed.example", std::nullopt},
            [](const std::string&, int, int32_t) { return std::optional<int64_t>(20); },
            [](const std::string&, int64_t) { return std::optional<std::string>("192.0.2.7"); },
            [](int64_t) {});
    }
};

TEST_F(LiveReportTest, AResumedEpisodeIsCheckedOnceTenAndAHalfSecondsLater) {
    troubledEpisode();
    const int64_t armedAt = clock.uptimeMs();
    EXPECT_EQ(session->reportCheckAt(), armedAt + 10'500);
    EXPECT_NE(session->reportEpisodeId(), 0);
    untilChecked();
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(session->reportCheckAt(), 0);
    for (int i = 0; i < 30; ++i)
        progress();
    EXPECT_EQ(checks(), 1u);
}

// The line looks bad only by a verdict of at most 30 minutes ago on the same network.
TEST_F(LiveReportTest, OnlyAFreshVerdictShowsTheBox) {
    struct Case {
        const char* name;
        int64_t ageMs;
        bool shown;
    };
    for (const Case c :
         {Case{"30 minutes old", 1'800'000, true}, Case{"a millisecond older", 1'800'001, false}}) {
        SCOPED_TRACE(c.name);
        // The check runs 10.5 s after the resume, and the verdict came 1 s before the resume.
        troubledEpisode(c.ageMs - 10'500 - 500);
        untilChecked();
        EXPECT_EQ(session->reportBox().has_value(), c.shown);
        session->end();
    }
}

TEST_F(LiveReportTest, CatchUpFollowsTheEpisodeButArmsNoCheck) {
    started(wifi());
    progress();
    session->stallChain().episode.open(clock.uptimeMs(), true);
    session->mode.set(PlayerSession::Mode::archive);
    session->scheduleReportCheck();
    EXPECT_NE(session->reportEpisodeId(), 0);
    EXPECT_EQ(session->reportCheckAt(), 0);
    session->stallChain().episode.close();
    session->scheduleReportCheck();
    EXPECT_EQ(session->reportEpisodeId(), 0);
}

// Each failing gate ends the check before anything is evaluated or traced.
TEST_F(LiveReportTest, TheCheckEndsSilentlyAtEachGate) {
    enum class Spoil { paused, unknownNetwork, reportOff };
    struct Case {
        const char* name;
        Spoil spoil;
        bool evaluated;
    };
    for (const Case c :
         {Case{"paused", Spoil::paused, false}, Case{"an unknown network", Spoil::unknownNetwork, false},
          Case{"the report switched off", Spoil::reportOff, true}}) {
        SCOPED_TRACE(c.name);
        const size_t before = checks();
        troubledEpisode();
        switch (c.spoil) {
        case Spoil::paused:
            step(500, {.state = PlaybackState::paused()});
            break;
        case Spoil::unknownNetwork:
            path(offline());
            break;
        case Spoil::reportOff:
            prefs->set("st_report", false);
            break;
        }
        session->runReportCheck();
        EXPECT_EQ(checks() - before, c.evaluated ? 1u : 0u);
        // Switched off, the policy suppresses the box; the trace line is still written.
        EXPECT_FALSE(session->reportBox().has_value());
        session->end();
    }
}

TEST_F(LiveReportTest, TheBoxShowsAndItsSecondTestRunsOnceAtATime) {
    secondTest = scriptedSecondTest();
    troubledEpisode();
    untilChecked();
    ASSERT_TRUE(session->reportBox().has_value());
    session->reportBoxMore();
    EXPECT_TRUE(session->secondTestRunning());
    session->reportBoxMore(); // a second press while the first runs does nothing
    EXPECT_EQ(spawned.pending(), 1u);
    runTests();
    EXPECT_FALSE(session->secondTestRunning());
    EXPECT_EQ(trace.countPrefix("OndrelPlayer K-110 T2: cf="), 1u);
    EXPECT_TRUE(session->reportBox().has_value());
}

TEST_F(LiveReportTest, ClosingTheBoxDuringTheSecondTestDropsItsResult) {
    secondTest = scriptedSecondTest();
    troubledEpisode();
    untilChecked();
    ASSERT_TRUE(session->reportBox().has_value());
    session->reportBoxMore();
    session->reportBoxClosed();
    EXPECT_FALSE(session->reportBox().has_value());
    EXPECT_TRUE(session->secondTestRunning());
    runTests();
    EXPECT_FALSE(session->secondTestRunning());
    EXPECT_FALSE(session->reportBox().has_value());
    EXPECT_EQ(trace.countPrefix("OndrelPlayer K-110 T2:"), 0u);
}

TEST_F(LiveReportTest, WithoutASpeedTestHostTheSecondTestSendsNothingAndKeepsTheBox) {
    troubledEpisode();
    untilChecked();
    ASSERT_TRUE(session->reportBox().has_value());
    const auto box = session->reportBox();
    session->reportBoxMore();
    runTests();
    EXPECT_FALSE(session->secondTestRunning());
    EXPECT_EQ(session->reportBox(), box);
}

TEST_F(LiveReportTest, AChannelChangeDisarmsTheCheckAndRemovesTheBox) {
    troubledEpisode();
    untilChecked();
    ASSERT_TRUE(session->reportBox().has_value());
    session->stallContextChanged();
    EXPECT_FALSE(session->reportBox().has_value());
    EXPECT_EQ(session->reportCheckAt(), 0);
    EXPECT_EQ(session->reportPlayingSince(), -1);
}

} // namespace
} // namespace ondrel::test
