#include "core/health/speed/ManualTestResults.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/prefs/Preferences.h"
#include "tests/core/session/LiveStallSupport.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

class LiveBackgroundTest : public LiveStallTest {
protected:
    // The schedule's first step has been reached: a test is due from the first poll on.
    // No speed history yet: the process's store starts afresh.
    LiveBackgroundTest() {
        processUptime = 300'000;
        SpeedRefStore::setShared(nullptr);
    }

    // A channel that has played and is paused now: nothing plays, so a due test may start.
    void pausedAfterPictures(const NetPath& p = wifi()) {
        started(p);
        progress();
        progress();
        step(500, {.state = PlaybackState::paused()});
    }
    // The next poll of a due test, 15 s after the first one.
    void dueNow() { step(15'000, {.state = PlaybackState::paused()}); }
    size_t k98(const std::string& prefix) const { return trace.countPrefix("OndrelPlayer K-98: " + prefix); }
};

TEST_F(LiveBackgroundTest, ADueTestStartsAtOnceWhileNothingPlays) {
    pausedAfterPictures();
    dueNow();
    EXPECT_TRUE(session->backgroundRunning());
    EXPECT_FALSE(schedule.due());
    EXPECT_EQ(trace.count("OndrelPlayer K-98: arka plan testi başladı (oynatma=0, T=0.0 sn)"), 1u);
    stalls.background = SpeedProbe::Result(42.5f, true, 5'000'000, false, false);
    runTests();
    EXPECT_EQ(stalls.backgroundRuns, 1);
    EXPECT_FALSE(session->backgroundRunning());
    EXPECT_EQ(session->bgLastEndAt(), clock.uptimeMs());
    EXPECT_EQ(k98("arka plan testi bitti 42.5 Mbit/s complete=1 iptal=0 hata=- kaydedildi=1 bayt=5000000"),
              1u);
    // Its bytes are booked in the stored budget.
    EXPECT_NE(prefs->text("st_budget"), std::nullopt);
}

TEST_F(LiveBackgroundTest, WhilePlayingItWaitsForTheBufferAndSaysSoOnce) {
    started(wifi());
    progress();
    for (int i = 0; i < 70; ++i) // beyond two of the 15 s re-polls
        progress();
    EXPECT_FALSE(session->backgroundRunning());
    EXPECT_TRUE(schedule.due());
    EXPECT_EQ(k98("arka plan testi bekliyor (buffer; T=0.0 sn, C̄=-, R="), 1u);
}

TEST_F(LiveBackgroundTest, ANewChannelThatNeverPlayedBlocksItSilently) {
    started(wifi());
    step(500, {.state = PlaybackState::opening()});
    EXPECT_FALSE(session->backgroundRunning());
    EXPECT_TRUE(schedule.due());
    EXPECT_EQ(k98(""), 0u);
}

TEST_F(LiveBackgroundTest, OnAMeteredNetworkTheDueTestIsDropped) {
    NetPath metered = wifi();
    metered.expensive = true;
    pausedAfterPictures(metered);
    dueNow();
    EXPECT_FALSE(session->backgroundRunning());
    EXPECT_FALSE(schedule.due());
    EXPECT_EQ(k98("arka plan testi bu tur yok (metered)"), 1u);
}

// Playback starting during a test cancels it and asks again later; the switches turned off
// cancel it for this step.
TEST_F(LiveBackgroundTest, TheAbortCheckCancelsOnPlaybackOrSwitchesOff) {
    struct Case {
        const char* name;
        bool playAgain;
        const char* reason;
        bool dueAgain;
    };
    for (const Case c : {Case{"a channel plays", true, "tampon<5 sn ya da takılma", true},
                         Case{"st_bg off", false, "A-5/A-7 kapandı", false}}) {
        SCOPED_TRACE(c.name);
        prefs->remove("st_bg");
        const size_t cut = k98("arka plan testi kesildi");
        const size_t ended = k98("arka plan testi bitti 0.0 Mbit/s complete=0 iptal=1");
        pausedAfterPictures();
        dueNow();
        ASSERT_TRUE(session->backgroundRunning());
        session->bgAbortCheck();
        EXPECT_EQ(k98("arka plan testi kesildi"), cut) << "no conflict yet";
        if (c.playAgain) {
            engine.atTick(engine.ticks() + 1, {.state = PlaybackState::playing()});
            engine.tick();
        } else {
            prefs->set("st_bg", false);
        }
        session->bgAbortCheck();
        EXPECT_EQ(k98(std::string("arka plan testi kesildi (") + c.reason + ")"), 1u);
        EXPECT_EQ(k98("arka plan testi kesildi"), cut + 1);
        EXPECT_EQ(schedule.due(), c.dueAgain);
        // The handle stays until the test's thread returns.
        EXPECT_TRUE(session->backgroundRunning());
        runTests();
        EXPECT_FALSE(session->backgroundRunning());
        EXPECT_EQ(k98("arka plan testi bitti 0.0 Mbit/s complete=0 iptal=1"), ended + 1);
        session->end();
    }
}

TEST_F(LiveBackgroundTest, EndingTheSessionCancelsARunningTest) {
    pausedAfterPictures();
    dueNow();
    ASSERT_TRUE(session->backgroundRunning());
    session->end();
    EXPECT_FALSE(session->backgroundRunning());
    EXPECT_EQ(k98("arka plan testi iptal (arka plan / çıkış)"), 1u);
    runTests(); // the late answer finds its handle gone and books only the bytes
}

TEST_F(LiveBackgroundTest, ManualResultsReachTheRunningSessionOnly) {
    started(wifi());
    const std::optional<std::string> before = prefs->text("st_budget");
    ManualTestResults::deliver(3'000'000, true, [](int64_t) { FAIL() << "the session takes them"; });
    pump();
    EXPECT_NE(prefs->text("st_budget"), before);
    session->end();
    bool persisted = false;
    ManualTestResults::deliver(1000, std::nullopt, [&persisted](int64_t) { persisted = true; });
    EXPECT_TRUE(persisted);
}

} // namespace
} // namespace ondrel::test
