#include "core/session/retry/RetryPolicy.h"
#include "core/session/live/StartTimes.h"
#include "tests/core/session/LiveSessionSupport.h"
#include "tests/support/TraceCapture.h"

#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

TEST(RetryPolicyTest, BackOffs) {
    // The first six retries follow 600 ms times n, so 6 gives 3600; 7 and 8 wait 5000, 9 waits
    // 6000, and the delay stops at 30000 however large the count.
    const std::vector<std::pair<int, int>> stall{{1, 600},  {2, 1200}, {6, 3600},   {7, 5000},
                                                 {8, 5000}, {9, 6000}, {21, 30000}, {1000000, 30000}};
    for (const auto& [n, ms] : stall)
        EXPECT_EQ(RetryPolicy::stallBackoffMs(n), ms) << n;
    // Refused errors grow by 2500 ms and stop at 12000, which the fifth reaches because 5 times
    // 2500 would be 12500. The others grow by 600 ms up to the sixth and then stay at 5000.
    const std::vector<std::tuple<int, bool, int>> error{{1, true, 2500},  {4, true, 10000}, {5, true, 12000},
                                                        {9, true, 12000}, {1, false, 600},  {6, false, 3600},
                                                        {7, false, 5000}, {40, false, 5000}};
    for (const auto& [n, refused, ms] : error)
        EXPECT_EQ(RetryPolicy::errorBackoffMs(n, refused), ms) << n << " " << refused;
    // The sixth retry is where the badge turns from reconnecting to no answer, and only then does
    // it carry the HTTP code.
    EXPECT_EQ(RetryPolicy::badge(5, 403), RetryBadge::reconnecting(5));
    EXPECT_EQ(RetryPolicy::badge(6, 403), RetryBadge::noAnswer(403));
}

TEST(RetryPolicyTest, WhatIsNotRetriedByItself) {
    // Without a code neither rule applies. 451 is held back with no flag set, 400 only with the
    // first flag, 499 here with the second, and 500 not even with both.
    EXPECT_FALSE(LoadRetryRule::noInternalRetry(std::nullopt, false, false));
    EXPECT_TRUE(LoadRetryRule::noInternalRetry(451, false, false));
    EXPECT_FALSE(LoadRetryRule::noInternalRetry(400, false, false));
    EXPECT_TRUE(LoadRetryRule::noInternalRetry(400, true, false));
    EXPECT_TRUE(LoadRetryRule::noInternalRetry(499, false, true));
    EXPECT_FALSE(LoadRetryRule::noInternalRetry(500, true, true));
}

TEST(StartTimesTest, KeepsThreeAndIsSlowWithTwoLongStarts) {
    StartTimes times;
    EXPECT_FALSE(times.isSlow("1"));
    times.record("1", 6000);
    EXPECT_FALSE(times.isSlow("1"));
    // A failed start counts as a long one, so together with the 6000 ms start it makes two.
    times.record("1", StartTimes::kFailed);
    EXPECT_TRUE(times.isSlow("1"));
    times.record("1", 100);
    // The fourth sample pushes out the oldest, 6000, which leaves the failed start as the only
    // long one.
    times.record("1", 200);
    EXPECT_FALSE(times.isSlow("1"));
    EXPECT_EQ(times.samples.at("1"), (std::vector<int>{StartTimes::kFailed, 100, 200}));
}

// A failover rule that offers the copies it is given, one per ask, and tells what it was asked.
struct Copies final : LiveParts::Failover {
    std::vector<Channel> offered;
    std::vector<std::string> asked;
    std::optional<Channel> tryFailover(bool midStream, int64_t, std::optional<int>) override {
        asked.push_back(midStream ? "mid" : "first");
        return next();
    }
    std::optional<Channel> trySilentFailover(int64_t, bool) override {
        asked.push_back("silent");
        return next();
    }
    // A copy is handed out once and then gone; an empty list answers that there is no copy to move
    // to.
    std::optional<Channel> next() {
        if (offered.empty()) return std::nullopt;
        Channel c = offered.front();
        offered.erase(offered.begin());
        return c;
    }
};

class LiveWatchdogTest : public LiveSessionTest {
protected:
    std::shared_ptr<LiveSession> started(const Channel& c) {
        LiveParts parts;
        auto copies = std::make_unique<Copies>();
        // Taken before ownership moves into the session's parts. It points into the session
        // started last, so it must not be used after that session is gone.
        copies_ = copies.get();
        parts.failover = std::move(copies);
        auto session =
            LiveSession::make(engine, *store, epg, playlist, c, std::nullopt, services(), std::move(parts));
        session->start();
        return session;
    }
    // Half seconds until the engine is opened again, up to a limit; how long it took in ms.
    int64_t untilReopen(int64_t limitMs = 120'000) {
        // Only opens after this call count, so a test can chain calls and get the wait of each
        // retry separately.
        const size_t before = opens().size();
        for (int64_t waited = 500; waited <= limitMs; waited += 500) {
            halfSecond();
            if (opens().size() > before) return waited;
        }
        return -1;
    }
    void play(double position, bool frame = true) {
        // Set for the coming engine tick, which the half second below then runs.
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .position = position,
                                                               .firstFrame = frame});
        halfSecond();
    }
    Copies* copies_ = nullptr;
};

TEST_F(LiveWatchdogTest, AStallingFirstOpenReopensWithGrowingBackOffAndGivesUpAtTheSixthRetry) {
    const auto session = started(channel("1", 1));
    // The seventh stall sample, one every two seconds, at 14 s schedules a reopen 600 ms later,
    // which the tick at 15 s carries out.
    EXPECT_EQ(untilReopen(), 15'000);
    EXPECT_FALSE(session->noAnswer());
    std::vector<int64_t> waits;
    // Each wait is 14 s of samples plus the back-off, seen at the next half second: retry 2 gives
    // 14000 + 1200 = 15200, so 15500, and retry 6 gives 14000 + 3600 = 17600, so 18000.
    for (int retry = 2; retry <= 6; ++retry)
        waits.push_back(untilReopen());
    EXPECT_EQ(waits, (std::vector<int64_t>{15'500, 16'000, 16'500, 17'000, 18'000}));
    EXPECT_TRUE(session->noAnswer());
    EXPECT_EQ(untilReopen(), 19'000); // 14 s of samples and 5 s
    // No start time is recorded while the session keeps reopening its own source; a move to a copy
    // does record a failed one.
    EXPECT_EQ(session->startTimes().samples.count("1"), 0u);
}

TEST_F(LiveWatchdogTest, AnEndedStreamReopensAndTellsOnlyAfterTwoAndAHalfSeconds) {
    const auto session = started(channel("1", 1));
    play(1.0);
    play(1.5);
    ASSERT_TRUE(session->everPlayed());
    session->badge.set(RetryBadge::reconnecting(1));
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::ended()});
    EXPECT_EQ(untilReopen(), 1500); // ended at 500, reopened at the first tick 600 ms later
    EXPECT_EQ(session->badge(), RetryBadge::reconnecting(1));
    // The second end in a row backs off 1200 ms: 500 + 1200 = 1700, carried out by the tick at
    // 2000.
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::ended()});
    EXPECT_EQ(untilReopen(), 2000);
    EXPECT_EQ(session->badge(), RetryBadge::reconnecting(1)); // 2 s into the series
    for (int end = 3; end <= 6; ++end) {
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::ended()});
        untilReopen();
    }
    // After six ends the reconnecting badge is removed and the no-answer state takes its place.
    EXPECT_EQ(session->badge(), std::nullopt);
    EXPECT_TRUE(session->noAnswer());
}

TEST_F(LiveWatchdogTest, TheFirstOpenTimesOutIntoACopyAfterSixSecondsOrSixteenForASlowChannel) {
    for (const bool slow : {false, true}) {
        const auto session = started(channel("1", 1));
        if (slow) {
            // Two slow starts of this channel earlier in the session.
            for (int start = 0; start < 2; ++start) {
                session->playChannel(channel("1", 1), false);
                // Seven seconds without a picture make this a long start, above the 6000 ms that
                // already counts as long.
                for (int i = 0; i < 14; ++i)
                    halfSecond();
                play(1.0 + start);
                play(2.0 + start);
            }
            ASSERT_TRUE(session->startTimes().isSlow("1"));
            session->playChannel(channel("1", 1), false);
        }
        // Offered only now, because the two slow starts above would otherwise have moved to the
        // copy after six seconds and never finished.
        copies_->offered = {channel("2", 2)};
        int64_t waited = 0;
        while (opens().back().find("/2.ts") == std::string::npos && waited < 30'000) {
            halfSecond();
            waited += 500;
        }
        EXPECT_EQ(waited, slow ? 16'000 : 6'000) << slow;
        // The failure is booked on the channel that was left, not on the copy.
        EXPECT_EQ(session->startTimes().samples.at("1").back(), StartTimes::kFailed) << slow;
        EXPECT_EQ(session->sourceChId(), "2");
        session->end();
    }
}

TEST_F(LiveWatchdogTest, AFirstPositionWithoutAPictureOnlyPrimes) {
    const auto session = started(channel("1", 1));
    play(0.5, false);
    EXPECT_FALSE(session->everPlayed());
    // The position has now moved from 0.5 to 1.0, which counts as playing and as a first frame
    // even though the engine never reported one.
    play(1.0, false);
    EXPECT_TRUE(session->everPlayed());
    EXPECT_TRUE(session->firstFrameSeen());
}

TEST_F(LiveWatchdogTest, TheConnectingCardWaitsTwoSecondsAndNeverShowsWhileLocked) {
    const auto session = started(channel("1", 1));
    halfSecond();
    halfSecond();
    halfSecond();
    EXPECT_FALSE(session->connectCard());
    halfSecond();
    EXPECT_TRUE(session->connectCard());
    session->locked.set(true);
    halfSecond();
    EXPECT_FALSE(session->connectCard());
    // Unlocked again first, so that the card's absence at the end is due to the pictures and not
    // to the lock.
    session->locked.set(false);
    play(1.0);
    play(1.5);
    EXPECT_FALSE(session->connectCard());
}

TEST_F(LiveWatchdogTest, AMidStreamStallMovesToACopyOnlyWithAutomaticCopiesOn) {
    for (const bool autoCopy : {true, false}) {
        prefs->set("st_autocopy", autoCopy);
        const auto session = started(channel("1", 1));
        play(1.0);
        play(1.5);
        // Offered in both turns, and the wait is the same in both; only the address opened shows
        // whether the copy was taken.
        copies_->offered = {channel("2", 2)};
        // The picture stops: stall samples from now on, the move once the stream was bad 7 s.
        const int64_t waited = untilReopen(20'000);
        // Samples every 2 s from the first one 2 s after the open; the move 7 s after it.
        EXPECT_EQ(waited, 9'000) << autoCopy;
        EXPECT_EQ(session->sourceChId(), autoCopy ? "2" : "1") << autoCopy;
        EXPECT_EQ(opens().back().find("/2.ts") != std::string::npos, autoCopy) << autoCopy;
        session->end();
    }
}

TEST_F(LiveWatchdogTest, AnErrorIsTracedAndReopenedByTheErrorBackOff) {
    TraceCapture trace;
    const auto session = started(channel("1", 1));
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.error = ErrorBucket::http(403)});
    halfSecond();
    EXPECT_EQ(trace.count("OndrelPlayer RET http(403) http=403 cls=- n=0 delay=-1 copy=0 ghost=0"), 1u);
    EXPECT_EQ(session->debugLastHttp(), 403);
    EXPECT_EQ(session->debugErrors(), 1);
    // A 403 takes the refused delays, 2500 ms for the first retry; the ordinary 600 ms would have
    // reopened at 1000.
    EXPECT_EQ(untilReopen(), 2500);
    // An audio error is counted and nothing else.
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.error = ErrorBucket::audio()});
    const size_t before = opens().size();
    halfSecond();
    halfSecond();
    EXPECT_EQ(session->debugErrors(), 2);
    EXPECT_EQ(opens().size(), before);
}

TEST_F(LiveWatchdogTest, AManualRetryStartsTheSourceAfresh) {
    const auto session = started(channel("1", 1));
    session->refusalStopped.set(true);
    const size_t before = opens().size();
    // These 20 s are longer than the 15 s after which a stalling first open is otherwise reopened.
    for (int i = 0; i < 40; ++i)
        halfSecond();
    EXPECT_EQ(opens().size(), before); // a stopped session only consumes errors
    session->manualRetry();
    EXPECT_FALSE(session->refusalStopped());
    // The retry opens at once, without waiting for a tick or a back-off.
    EXPECT_EQ(opens().size(), before + 1);
}

} // namespace
} // namespace ondrel::test
