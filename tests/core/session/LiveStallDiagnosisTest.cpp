/*
 * Runs LiveStallDiagnosis by itself, tick by tick, and checks which callbacks it makes and in what
 * order. The diagnosis reads its view of the stream through a link whose answers come from the
 * fixture's facts, and most of its callbacks add a word to one shared list. A test changes the
 * engine state, the clock and the facts in one step, ticks the diagnosis, then compares the whole
 * list, so a missing, repeated or misplaced call fails. Clearing the list between phases keeps
 * each comparison to the calls of that phase.
 */
#include "core/session/live/LiveStallDiagnosis.h"

#include "core/base/MainQueue.h"
#include "core/base/MainQueueLink.h"
#include "core/prefs/Preferences.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ScriptedEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

// The diagnosis alone over a scripted engine: what its link hears from the stall step.
class LiveStallDiagnosisTest : public ::testing::Test {
protected:
    // The facts describe a channel that has already shown pictures, since one that never
    // progressed opens no stall.
    void SetUp() override {
        facts.everProgressed = true;
        facts.firstFrameSeen = true;
        facts.channelId = "1";
        facts.currentRaw = "http://127.0.0.1:9/live/u/p/1.ts";
        facts.currentUrl = facts.currentRaw;
        stall = std::make_unique<LiveStallDiagnosis>(
            LiveStallDiagnosis::Services{
                .prefs = prefs,
                .clock = clock,
                .engine = engine,
                .parts = parts,
                .spawn = spawn,
                .main = std::make_shared<MainQueueLink>(main),
                .card = card,
            },
            LiveStallDiagnosis::Link{
                .facts = [this] { return facts; },
                .copiesExhausted = [] { return false; },
                .playing = [this](int64_t) { heard.push_back("playing"); },
                .interrupted = [this] { heard.push_back("interrupted"); },
                .resumed = [this] { heard.push_back("resumed"); },
                .reportTick = [](int64_t) {},
                .contextEnded = [this] { heard.push_back("context ended"); },
                .historyStore = [] { return nullptr; },
                .cancelBackground =
                    [this] {
                        // False means nothing was running to cancel, so the diagnosis goes on to
                        // ask when a background test last ended.
                        heard.push_back("cancel background");
                        return false;
                    },
                .backgroundEndedAt =
                    [this] {
                        heard.push_back("background ended at");
                        return int64_t{-1};
                    },
            });
    }

    // The engine takes the state, `ms` pass, then the diagnosis ticks.
    void step(int64_t ms, PlaybackState state, bool progress) {
        engine.atTick(engine.ticks() + 1, {.state = state});
        engine.tick();
        clock.advance(ms);
        // Stamped after the clock moves, so progress is as fresh as the tick that reads it.
        // Without progress the old stamp stays and the gap grows by ms.
        if (progress) facts.lastProgressMono = clock.uptimeMs();
        stall->tick();
    }

    ManualClock clock{1'700'000'000'000, 100'000};
    MemoryPreferences prefs;
    ScriptedEngine engine{&clock};
    LiveParts parts;
    ManualMainQueue main;
    // Work is only collected here and no test runs it, so no speed test result can reach the
    // diagnosis.
    std::vector<std::function<void()>> spawned;
    const std::function<void(std::function<void()>)> spawn = [this](std::function<void()> work) {
        spawned.push_back(std::move(work));
    };
    Published<std::optional<StallCard>> card;
    // Copied out anew whenever the diagnosis asks, so a change made between ticks counts from the
    // next one.
    LiveStallDiagnosis::Facts facts;
    std::vector<std::string> heard;
    // Declared last and so destroyed first, while the services it was given and the list its
    // callbacks write to still exist.
    std::unique_ptr<LiveStallDiagnosis> stall;
};

} // namespace

TEST_F(LiveStallDiagnosisTest, TellsTheReportAndTheBackgroundTestWhatTheStallStepSaw) {
    step(500, PlaybackState::playing(), true);
    EXPECT_EQ(heard, (std::vector<std::string>{"playing"}));

    // Dated back to the last progress: interrupted at once, confirmed a second later, when a
    // running background test is stopped or one that just ended is asked about.
    step(600, PlaybackState::buffering(), false);
    EXPECT_EQ(stall->beganAt(), facts.lastProgressMono);
    // Now 1200 ms since the last progress, past the one second that confirms a stall; the first
    // step's 600 ms only opened it.
    step(600, PlaybackState::buffering(), false);
    EXPECT_EQ(heard, (std::vector<std::string>{"playing", "interrupted", "cancel background",
                                               "background ended at"}));

    heard.clear();
    step(500, PlaybackState::playing(), true);
    EXPECT_EQ(stall->beganAt(), -1);
    EXPECT_EQ(heard, (std::vector<std::string>{"resumed", "playing"}));

    heard.clear();
    stall->contextChanged();
    EXPECT_EQ(heard, (std::vector<std::string>{"context ended"}));
}

TEST_F(LiveStallDiagnosisTest, APauseInterruptsWithoutAResumeAndCatchUpTellsNothing) {
    step(500, PlaybackState::playing(), true);
    step(1500, PlaybackState::buffering(), false);
    heard.clear();
    // The pause closes the stall but is told as another interruption, because no pictures came
    // back.
    step(500, PlaybackState::paused(), false);
    EXPECT_EQ(stall->beganAt(), -1);
    EXPECT_EQ(heard, (std::vector<std::string>{"interrupted"}));

    heard.clear();
    // The same two steps that opened and confirmed a stall above now leave the list empty.
    facts.archive = true;
    step(500, PlaybackState::playing(), true);
    step(1500, PlaybackState::buffering(), false);
    EXPECT_TRUE(heard.empty());
}

} // namespace ondrel::test
