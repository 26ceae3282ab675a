#include "core/health/speed/SpeedRefStore.h"
#include "core/health/stall/NetworkChangeFlow.h"
#include "core/health/stall/StallChain.h"
#include "core/reports/connection/VerbindungActions.h"
#include "tests/core/session/LiveStallSupport.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

using Kind = PlaybackState::Kind;

PlaybackState stateOf(Kind kind) {
    switch (kind) {
    case Kind::opening:
        return PlaybackState::opening();
    case Kind::buffering:
        return PlaybackState::buffering();
    case Kind::playing:
        return PlaybackState::playing();
    case Kind::ended:
        return PlaybackState::ended();
    case Kind::idle:
        return PlaybackState::idle();
    default:
        return PlaybackState::paused();
    }
}

TEST_F(LiveStallTest, AChannelThatNeverProgressedNeverStalls) {
    for (const Kind kind : {Kind::opening, Kind::buffering, Kind::ended, Kind::idle, Kind::playing}) {
        SCOPED_TRACE(static_cast<int>(kind));
        started();
        for (int i = 0; i < 6; ++i)
            step(500, {.state = stateOf(kind)});
        EXPECT_EQ(session->stallBeganAt(), -1);
        EXPECT_EQ(session->stallId(), 0);
        EXPECT_EQ(decisions(), 0u);
        session->end();
    }
}

// Buffering after pictures opens the stall at the last progress; its confirmation (one decision
// line) and its 1.5 s mark (the chain's state saved) follow on the same tick when the gap is long.
TEST_F(LiveStallTest, BufferingIsDatedBackAndConfirmedAndMarkedOnOneTick) {
    struct Case {
        int64_t gapMs;
        size_t decisions;
        bool marked;
    };
    for (const Case c : {Case{900, 0, false}, Case{1000, 1, false}, Case{1600, 1, true}}) {
        SCOPED_TRACE(c.gapMs);
        prefs = std::make_unique<MemoryPreferences>();
        const size_t before = decisions();
        started();
        progress();
        const int64_t lastProgress = progress();
        step(c.gapMs, {.state = PlaybackState::buffering()});
        EXPECT_EQ(session->stallBeganAt(), lastProgress);
        EXPECT_EQ(decisions() - before, c.decisions);
        EXPECT_EQ(prefs->contains("st_budget"), c.marked);
        EXPECT_EQ(prefs->contains("st_episode"), c.marked);
        session->end();
        session.reset();
    }
}

TEST_F(LiveStallTest, PlayingWithoutProgressStallsFromOneSecond) {
    started();
    progress();
    const int64_t lastProgress = progress();
    step(999);
    EXPECT_EQ(session->stallBeganAt(), -1);
    EXPECT_EQ(decisions(), 0u);
    step(1);
    EXPECT_EQ(session->stallBeganAt(), lastProgress);
    EXPECT_EQ(session->stallId(), 1);
    EXPECT_EQ(decisions(), 1u);
    ASSERT_TRUE(session->pendingDecision().has_value());
}

// A pause closes the stall without arming the report check; pictures again close it and arm it.
TEST_F(LiveStallTest, APauseEndsTheStallWithoutAReportCheck) {
    struct Case {
        const char* name;
        bool pause;
    };
    for (const Case c : {Case{"paused", true}, Case{"resumed", false}}) {
        SCOPED_TRACE(c.name);
        started();
        progress();
        progress();
        step(1500);
        ASSERT_GE(session->stallBeganAt(), 0);
        if (c.pause) {
            step(500, {.state = PlaybackState::paused()});
        } else {
            progress();
        }
        EXPECT_EQ(session->stallBeganAt(), -1);
        EXPECT_EQ(session->reportCheckAt() > 0, !c.pause);
        EXPECT_EQ(session->reportPlayingSince() >= 0, !c.pause);
        session->end();
    }
}

// A background test that ran into the stall, or ended at most 3 s before its confirmation,
// caused it: the chain stays passive by its own-caused rule.
TEST_F(LiveStallTest, ABackgroundTestEndingUpToThreeSecondsBeforeMakesTheStallOwnCaused) {
    struct Case {
        const char* name;
        bool running;
        int64_t endedBeforeMs; // -1: none ended
        bool ownCaused;
    };
    for (const Case c : {Case{"running", true, -1, true}, Case{"ended 3000 ms before", false, 3000, true},
                         Case{"ended 3001 ms before", false, 3001, false}, Case{"none", false, -1, false}}) {
        SCOPED_TRACE(c.name);
        // Only the running case reaches the background test's first step.
        processUptime = c.running ? 300'000 : 0;
        started();
        progress();
        if (c.running) {
            // A paused channel lets a due test start; it still runs when the pictures stall.
            step(15'000, {.state = PlaybackState::paused()});
            ASSERT_TRUE(session->backgroundRunning());
        }
        const int64_t lastProgress = progress();
        const int64_t confirmAt = lastProgress + 1000;
        if (c.endedBeforeMs >= 0) {
            // The test's answer arrives as if at that moment.
            clock.advance(confirmAt - c.endedBeforeMs - lastProgress);
            session->backgroundProbeDone(std::make_shared<SpeedProbe::Handle>(), {}, std::nullopt);
            clock.advance(lastProgress + c.endedBeforeMs - confirmAt);
        }
        step(1000);
        ASSERT_TRUE(session->pendingDecision().has_value());
        EXPECT_EQ(session->pendingDecision()->rule() == "P-3", c.ownCaused)
            << session->pendingDecision()->rule();
        session->end();
    }
}

// Only a change between two known networks resets the chain: once, with one trace line.
TEST_F(LiveStallTest, OnlyAChangeBetweenTwoKnownNetworksResetsTheChain) {
    struct Case {
        const char* name;
        std::vector<NetPath> paths;
        size_t resets;
    };
    for (const Case& c : {Case{"to another network", {wifi("192.168.9.1")}, 1},
                          Case{"through an unknown one and back", {offline(), wifi()}, 0},
                          Case{"to an unknown one", {offline()}, 0}}) {
        SCOPED_TRACE(c.name);
        started(wifi());
        progress();
        progress();
        step(1600);
        ASSERT_TRUE(session->stallChain().episode.active());
        const size_t before = trace.count(std::string(NetworkChangeFlow::TRACE_LINE));
        for (const NetPath& p : c.paths)
            path(p);
        EXPECT_EQ(trace.count(std::string(NetworkChangeFlow::TRACE_LINE)) - before, c.resets);
        EXPECT_EQ(session->stallChain().episode.active(), c.resets == 0);
        session->end();
    }
}

// A history cleared in the settings while an episode is open: the session's next save of the
// chain writes the closed episode, not the cleared one again.
TEST_F(LiveStallTest, AHistoryClearClosesTheOpenEpisodeBeforeItIsSavedAgain) {
    prefs = std::make_unique<FilePreferences>(dir.path() / "preferences.json");
    started(wifi());
    progress();
    progress();
    step(1600);
    ASSERT_TRUE(session->stallChain().episode.active());
    ASSERT_NE(prefs->text("st_episode"), "0");
    ASSERT_EQ(session->stallProbe().phase(), StallProbeController::Phase::MEASURING);

    VerbindungActions(*prefs, *SpeedRefStore::shared(), clock).clearHistory();
    ASSERT_FALSE(prefs->contains("st_episode"));
    step(500);
    runTests(); // the speed test ends and its result saves the chain
    EXPECT_EQ(prefs->text("st_episode"), "0");
    EXPECT_FALSE(session->stallChain().episode.active());
    FilePreferences reread(dir.path() / "preferences.json");
    EXPECT_EQ(reread.text("st_episode"), "0");
}

} // namespace
} // namespace ondrel::test
