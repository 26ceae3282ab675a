/*
 * Plays a scripted live session on test timers and measures how long its display, lock badge and
 * bars pill stay up. The usual path is playing(), then a click or another call on the session,
 * then shownFor(), which pushes the timers on until the display goes. No real time passes, so the
 * expected durations are exact numbers.
 */
#include "tests/core/session/LiveSessionSupport.h"

namespace ondrel::test {
namespace {

using std::chrono::milliseconds;

class LiveOsdTest : public LiveSessionTest {
protected:
    // A started session whose stream plays from the first half second on.
    std::shared_ptr<LiveSession> playing() {
        auto session = make(channel("1", 1));
        session->start();
        engine.atTick(engine.ticks() + 1,
                      ScriptedEngine::Step{.state = PlaybackState::playing(), .firstFrame = true});
        halfSecond();
        return session;
    }
    // How long the display stays after `shown`, in half seconds, up to a minute.
    double shownFor(LiveSession& session) {
        // Visibility is read after each half second, so a hide at 5000 ms is seen in round 10 and
        // gives 5.0; one between two steps is rounded up.
        for (int half = 1; half <= 120; ++half) {
            timers.advance(milliseconds(500));
            if (!session.osdVisible()) return half / 2.0;
        }
        // Still visible after 60 s: -1 cannot equal an expected duration, so the comparison fails.
        return -1;
    }
};

TEST_F(LiveOsdTest, TheDisplayTimeFollowsTheSetting) {
    // Nothing stored gives 5 s and 3 is used as it stands, while 0, 20 and -1 end at 15 s and not
    // at the 5 s of a missing value.
    const std::vector<std::pair<std::optional<int64_t>, double>> cases{
        {std::nullopt, 5}, {3, 3}, {0, 15}, {20, 15}, {-1, 15}};
    for (const auto& [stored, seconds] : cases) {
        if (stored) {
            prefs->set("osdDurationSec", *stored);
        } else {
            prefs->remove("osdDurationSec");
        }
        const auto session = playing();
        // The first progress armed the hide; a click re-arms it from now.
        session->tapVideo();
        EXPECT_EQ(shownFor(*session), seconds) << stored.value_or(-99);
        session->end();
    }
}

TEST_F(LiveOsdTest, ATunedChannelKeepsItsDisplayUntilTheStreamStarts) {
    const auto session = make(channel("1", 1));
    session->start();
    timers.advance(milliseconds(60'000));
    EXPECT_TRUE(session->osdVisible());
    engine.atTick(engine.ticks() + 1,
                  ScriptedEngine::Step{.state = PlaybackState::playing(), .firstFrame = true});
    halfSecond();
    EXPECT_EQ(shownFor(*session), 5);
}

TEST_F(LiveOsdTest, CatchUpDisplaysHideAfterTenSecondsWhateverTheSetting) {
    prefs->set("osdDurationSec", int64_t{3});
    const auto session = playing();
    session->mode.set(PlayerSession::Mode::archive);
    session->showLiveOsd();
    EXPECT_EQ(shownFor(*session), 10);
}

TEST_F(LiveOsdTest, TwoClicksFourSecondsApartHideFiveSecondsAfterTheSecond) {
    const auto session = playing();
    session->tapVideo();
    timers.advance(milliseconds(4000));
    session->tapVideo();
    // Were the first click's hide still armed, it would fire 1 s after the second click and the
    // result would be 1.
    EXPECT_EQ(shownFor(*session), 5);
}

TEST_F(LiveOsdTest, TheTimedHideTakesTheZapNeighboursWithIt) {
    const auto session = playing();
    session->tapVideo();
    session->zapNav.set(PlayerSession::ZapNav{});
    // Called only to run the timers up to the hide; the duration itself does not matter here.
    shownFor(*session);
    EXPECT_EQ(session->zapNav(), std::nullopt);
}

TEST_F(LiveOsdTest, ALockedClickShowsTheLockBadgeForThreeSecondsAfterTheLast) {
    const auto session = playing();
    // The display has to be gone first, or it could not be told whether the locked click brought
    // it up.
    shownFor(*session);
    session->locked.set(true);
    session->tapVideo();
    EXPECT_FALSE(session->osdVisible());
    EXPECT_TRUE(session->lockBadge());
    timers.advance(milliseconds(2000));
    session->tapVideo();
    // 4.5 s after the first click but 2.5 s after the second, so the badge is still there only if
    // the second click restarted its 3 s.
    timers.advance(milliseconds(2500));
    EXPECT_TRUE(session->lockBadge());
    timers.advance(milliseconds(500));
    EXPECT_FALSE(session->lockBadge());
    const size_t before = opens().size();
    session->zap(1);
    EXPECT_EQ(opens().size(), before);
}

TEST_F(LiveOsdTest, TheBarsHoldHearsOfEachRealChangeOnce) {
    const auto session = make(channel("1", 1));
    // A playing stream's quality step shows a level.
    engine.atTick(1, ScriptedEngine::Step{.state = PlaybackState::playing(), .firstFrame = true});
    engine.tick();
    session->sampleQuality(engine.streamInfo());
    session->setOsdVisible(true);
    // Moves the clock and the timers by the same amount, so that time read from one agrees with
    // time run on the other.
    const auto later = [&](int64_t ms) {
        clock.advance(ms);
        timers.advance(milliseconds(ms));
    };
    later(3000);
    // The same value again is no change: the hold keeps the first opening.
    session->setOsdVisible(true);
    session->setOsdVisible(false);
    session->setOsdVisible(false);
    EXPECT_TRUE(session->barsPill());
    later(4000);
    EXPECT_TRUE(session->barsPill()); // 7 s after the first opening, fading
    later(300);
    EXPECT_FALSE(session->barsPill());
}

TEST_F(LiveOsdTest, ATimerOfAnEndedSessionDoesNothing) {
    auto session = playing();
    session->tapVideo();
    session->end();
    timers.advance(milliseconds(20'000));
    // Still visible 20 s later: the hide armed by the click did not act on the ended session.
    EXPECT_TRUE(session->osdVisible());
    std::weak_ptr<LiveSession> weak = session;
    session.reset();
    pump();
    EXPECT_TRUE(weak.expired());
    timers.advance(milliseconds(20'000));
}

} // namespace
} // namespace ondrel::test
