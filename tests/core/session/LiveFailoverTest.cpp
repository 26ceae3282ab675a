#include "core/health/recovery/SuspectCopies.h"
#include "core/health/stall/StallChannelId.h"
#include "core/session/refusal/SessionContainers.h"
#include "core/session/refusal/SessionRefusals.h"
#include "core/session/copies/CopyParts.h"
#include "tests/core/session/LiveSessionSupport.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

constexpr int64_t kTenMinutesMs = 600'000;

// The live session with the copy, refusal and container rules the program gives it, over a
// catalog where "Sport One" has a copy, and two channels without one on two servers.
class LiveFailoverTest : public LiveSessionTest {
protected:
    void SetUp() override { storeChannels({sportOne, sportOneHd, weather, music, newsTv, newsTvHd}); }

    Channel named(const std::string& id, int64_t num, const std::string& name) const {
        Channel c = channel(id, num);
        c.name = name;
        return c;
    }

    LiveParts realParts() { return programParts(probes, &containers_); }

    // Started once the catalog is read, so the session knows the copies.
    std::shared_ptr<LiveSession> started(const Channel& c) {
        auto session =
            LiveSession::make(engine, *store, epg, playlist, c, std::nullopt, services(), realParts());
        pump();
        session->start();
        return session;
    }

    void fail(const ErrorBucket& error) {
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.error = error});
        halfSecond();
    }
    // Half a second of a playing stream whose counters grow.
    void playing(double position, bool receiving) {
        counters.displayedPictures += 12;
        counters.decodedAudio += 20;
        if (receiving) counters.readBytes += 125'000;
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .position = position,
                                                               .firstFrame = true,
                                                               .streamInfo = counters});
        halfSecond();
    }
    // Half a second in which nothing moves but, when still receiving, the bytes; a reopen
    // stays opening.
    void stalled(bool receiving) {
        if (receiving) counters.readBytes += 2'000;
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.streamInfo = counters});
        halfSecond();
    }
    void play(double position) {
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .position = position,
                                                               .firstFrame = true});
        halfSecond();
    }
    // Half seconds until the engine is opened again, up to a limit; how long it took, or -1.
    int64_t untilReopen(int64_t limitMs) {
        const size_t before = opens().size();
        for (int64_t waited = 500; waited <= limitMs; waited += 500) {
            halfSecond();
            if (opens().size() > before) return waited;
        }
        return -1;
    }
    // Half seconds until the session plays from the channel, up to a limit; how long, or -1.
    int64_t untilSource(const LiveSession& session, const std::string& id, int64_t limitMs) {
        for (int64_t waited = 500; waited <= limitMs; waited += 500) {
            halfSecond();
            if (session.sourceChId() == id) return waited;
        }
        return -1;
    }
    bool lastOpenIs(const Channel& c) const {
        return !opens().empty() && opens().back().ends_with(" " + c.streamUrl);
    }
    // A refused-copy line as the store keeps it: the address only as its hash.
    static std::string refusedLine(const std::string& scope, const std::string& url, int64_t expiry) {
        return scope + "\x01" + SuspectCopies::urlHash(url) + "\x01" + std::to_string(expiry);
    }
    std::string storedRefusals() const { return prefs->text("refused_sources").value_or(""); }

    // An address outside the live path, which the engine is given in its HLS form as it is (a
    // live path's HLS form opens as its transport stream).
    static Channel playlistStream(Channel c) {
        c.streamUrl = "http://127.0.0.1:9/tv/" + c.id + ".ts";
        return c;
    }

    const Channel sportOne = named("5", 5, "Sport One");
    const Channel sportOneHd = named("7", 7, "Sport One HD");
    const Channel weather = playlistStream(named("9", 9, "Weather Now"));
    const Channel music = [this] {
        Channel c = named("8", 8, "Music Box");
        c.streamUrl = "http://127.0.0.2:9/live/other/q/8.ts";
        return c;
    }();
    const Channel newsTv = playlistStream(named("3", 3, "News Today"));
    const Channel newsTvHd = playlistStream(named("4", 4, "News Today HD"));
    ManualMainQueue probes; // the non-media probe's worker, never run here
    StreamInfo counters;
    SessionContainers* containers_ = nullptr;
};

TEST_F(LiveFailoverTest, AFirstRefusalWithoutAChainOpensTheCopyAtOnce) {
    TraceCapture trace;
    const auto session = started(sportOne);
    ASSERT_TRUE(lastOpenIs(sportOne));
    fail(ErrorBucket::http(403));
    EXPECT_EQ(trace.count("OndrelPlayer RET http(403) http=403 cls=HTTP-403 n=1 delay=5000 copy=0 ghost=0"),
              1u);
    EXPECT_EQ(session->sourceChId(), "7");
    EXPECT_TRUE(lastOpenIs(sportOneHd));
    EXPECT_EQ(session->channel().id, "5");
}

TEST_F(LiveFailoverTest, ANotFoundCopyIsRefusedByItsHashForTenMinutes) {
    const auto session = started(sportOne);
    fail(ErrorBucket::http(403));
    ASSERT_EQ(session->sourceChId(), "7");
    fail(ErrorBucket::http(404));
    const int64_t marked = clock.wallMs();
    const std::string stored = storedRefusals();
    EXPECT_NE(stored.find(refusedLine("5", sportOneHd.streamUrl, marked + kTenMinutesMs)), std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("127.0.0.1"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("/live/"), std::string::npos) << stored;
    // No other copy: the refused one is reopened after the refusal's delay, not switched to.
    EXPECT_EQ(untilReopen(6'000), 5'000);

    // Nine minutes on, the channel's own stream refuses: the refused copy is not taken.
    clock.advance(9 * 60'000 - 5'000);
    session->playChannel(sportOne, false);
    fail(ErrorBucket::http(403));
    EXPECT_EQ(session->sourceChId(), "5");
    EXPECT_TRUE(lastOpenIs(sportOne));
    // Once its ten minutes are over, it is.
    clock.setWallMs(marked + kTenMinutesMs);
    session->playChannel(sportOne, false);
    fail(ErrorBucket::http(403));
    EXPECT_EQ(session->sourceChId(), "7");
    EXPECT_TRUE(lastOpenIs(sportOneHd));
}

TEST_F(LiveFailoverTest, TwoRefusalsRightAfterTheOwnReconnectAreWaitedOutThenCounted) {
    TraceCapture trace;
    const auto session = started(sportOne);
    play(1.0);
    play(1.5);
    ASSERT_TRUE(session->everPlayed());
    // The account may still be held by the connection the player itself just closed.
    for (int ghost = 1; ghost <= 2; ++ghost) {
        fail(ErrorBucket::http(403));
        EXPECT_EQ(trace.countPrefix("OndrelPlayer RET "), 0u) << ghost;
        EXPECT_EQ(untilReopen(10'000), 3'000) << ghost;
        EXPECT_EQ(session->sourceChId(), "5") << ghost;
    }
    fail(ErrorBucket::http(403));
    EXPECT_EQ(trace.count("OndrelPlayer RET http(403) http=403 cls=- n=0 delay=-1 copy=0 ghost=0"), 1u);
    EXPECT_EQ(untilReopen(10'000), 2'500); // the first retry's back-off for a refusal
    EXPECT_EQ(session->sourceChId(), "5");
}

TEST_F(LiveFailoverTest, ASourceThatNeverPlayedStopsTenMinutesAfterItsFirstRefusal) {
    const auto session = started(music);
    play(1.0);
    play(1.5);
    ASSERT_TRUE(session->everPlayed());
    session->playChannel(weather, false);
    std::vector<int64_t> refusals;
    for (int n = 0; n < 40 && !session->refusalStopped(); ++n) {
        fail(ErrorBucket::http(403));
        refusals.push_back(clock.wallMs());
        if (session->refusalStopped()) break;
        ASSERT_GT(untilReopen(70'000), 0) << n;
        ASSERT_TRUE(lastOpenIs(weather)) << n;
    }
    ASSERT_TRUE(session->refusalStopped());
    ASSERT_GE(refusals.size(), 2u);
    EXPECT_GE(refusals.back() - refusals.front(), kTenMinutesMs);
    EXPECT_LT(refusals[refusals.size() - 2] - refusals.front(), kTenMinutesMs);
    EXPECT_TRUE(session->noAnswer());
    EXPECT_FALSE(session->connectCard());
    // Another channel played a moment ago: the channel itself is not broadcasting.
    EXPECT_EQ(session->statusSentence(), Sentence::C3);
    EXPECT_EQ(untilReopen(120'000), -1);

    const size_t before = opens().size();
    EXPECT_TRUE(session->activateCard());
    EXPECT_EQ(opens().size(), before + 1);
    EXPECT_TRUE(lastOpenIs(weather));
    EXPECT_FALSE(session->refusalStopped());
    EXPECT_FALSE(session->noAnswer());
    EXPECT_EQ(session->statusSentence(), std::nullopt);
    EXPECT_FALSE(session->activateCard()); // not stopped: the card does nothing here
    EXPECT_EQ(opens().size(), before + 1);
}

TEST_F(LiveFailoverTest, AFailingRememberedContainerIsForgotten) {
    const int64_t list = *playlist.id;
    for (const bool withCopy : {false, true}) {
        const Channel& tuned = withCopy ? newsTv : weather;
        const std::string other = tuned.streamUrl.substr(0, tuned.streamUrl.size() - 3) + ".m3u8";
        const auto session = started(tuned);
        containers_->memory().remember(list, tuned.id, ContainerMemory::C::hls);
        session->playChannel(tuned, false);
        ASSERT_TRUE(opens().back().ends_with(" " + other)) << opens().back();
        fail(ErrorBucket::http(404));
        EXPECT_EQ(containers_->memory().get(list, tuned.id), std::nullopt) << withCopy;
        if (withCopy) {
            EXPECT_EQ(session->sourceChId(), "4"); // the copy comes first
            EXPECT_TRUE(lastOpenIs(newsTvHd)) << opens().back();
        } else {
            EXPECT_TRUE(lastOpenIs(weather)) << opens().back(); // its own address at once
        }
        session->playChannel(tuned, false);
        EXPECT_TRUE(lastOpenIs(tuned)) << withCopy;
        session->end();
    }
}

// The stream that played goes bad in one of three ways. Its copy plays and then stalls for a
// while as well: only a stall of a connection that still delivered may have passed, so only
// then does the chain go back to where it began; from a closed or hung connection it stays on
// the copy, which reconnects in place and plays on.
TEST_F(LiveFailoverTest, TheChainReturnsToTheOriginOnlyWhenWhatItLeftMayHavePassed) {
    enum class Fault { stallWithBytes, hang, close };
    const std::vector<std::pair<std::string, Fault>> cases{
        {"the picture stops while bytes still arrive", Fault::stallWithBytes},
        {"the connection hangs", Fault::hang},
        {"the server closes the connection at once, also at every reopen", Fault::close},
    };
    for (const auto& [name, fault] : cases) {
        const auto session = started(sportOne);
        counters = StreamInfo{};
        playing(1.0, true);
        playing(1.5, true);
        // The fault, until the move.
        const bool movedToCopy = [&] {
            for (int64_t waited = 0; waited < 20'000; waited += 500) {
                if (session->sourceChId() == "7") return true;
                if (fault == Fault::close) {
                    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::ended()});
                    halfSecond();
                } else {
                    stalled(fault == Fault::stallWithBytes);
                }
            }
            return false;
        }();
        ASSERT_TRUE(movedToCopy) << name;
        EXPECT_TRUE(lastOpenIs(sportOneHd)) << name;
        for (double position = 1.0; position < 6; position += 0.5)
            playing(position, true);
        // The copy stalls for twenty seconds, still receiving, and then plays again.
        size_t originOpens = 0;
        for (int half = 0; half < 40; ++half) {
            stalled(true);
            if (lastOpenIs(sportOne)) ++originOpens;
        }
        const bool returns = fault == Fault::stallWithBytes;
        EXPECT_EQ(originOpens > 0, returns) << name;
        for (double position = 1.0; position < 6; position += 0.5)
            playing(position, true);
        EXPECT_TRUE(lastOpenIs(returns ? sportOne : sportOneHd)) << name;
        EXPECT_EQ(session->sourceChId(), returns ? "5" : "7") << name;
        EXPECT_TRUE(session->everPlayed()) << name;
        if (returns) {
            // A further stall finds no copy left to try: the stream reconnects in place.
            const size_t before = opens().size();
            for (int i = 0; i < 50; ++i)
                stalled(true);
            EXPECT_GT(opens().size(), before);
            EXPECT_EQ(session->sourceChId(), "5");
            EXPECT_TRUE(lastOpenIs(sportOne));
        }
        session->end();
    }
}

TEST_F(LiveFailoverTest, AStreamThatPlayedAndNowEndsAtEveryReopenMovesToTheCopy) {
    const auto session = started(sportOne);
    play(1.0);
    play(1.5);
    // The server ends the stream at once, on the running connection and on every reopen.
    const auto endNext = [this] {
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::ended()});
    };
    endNext();
    size_t seen = opens().size();
    int64_t waited = 0;
    while (session->sourceChId() != "7" && waited < 30'000) {
        halfSecond();
        waited += 500;
        if (opens().size() > seen && session->sourceChId() != "7") {
            seen = opens().size();
            endNext();
        }
    }
    EXPECT_EQ(session->sourceChId(), "7");
    EXPECT_TRUE(lastOpenIs(sportOneHd));
    // Once the ends had gone on for the seven seconds of a stall, not before.
    EXPECT_GE(waited, 7'000);
    EXPECT_LE(waited, 12'000);
}

} // namespace
} // namespace ondrel::test
