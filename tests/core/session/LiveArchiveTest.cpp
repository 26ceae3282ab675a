/*
 * Checks how the live session starts, steers, repairs and lists catch-up, with a scripted engine
 * and hand-driven clocks in place of a player and real time. An Xtream address is made on a task,
 * so a start takes effect in two stages around pump(); an M3U address comes from the template
 * within the call. script() and play() change the engine's values, and the session acts on them at
 * its own tick, so the order of the two matters in many tests. The last two tests cover the panel
 * of past programmes, which is filled from the stored guide.
 */
#include "core/session/live/Archive.h"
#include "tests/core/session/LiveArchiveSupport.h"

#include <gmock/gmock.h>

namespace ondrel::test {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The account's name and password as they must appear in the path, percent-encoded: left as it is,
// the slash in p/w would split the password into two path segments. The tests append minutes,
// start and stream id.
constexpr const char* kXtreamBase = "http://127.0.0.1:9/timeshift/u%40x/p%2Fw/";

// Catch-up on an Xtream account: the address is made on a task, so pump() opens it.
class XtreamArchiveTest : public LiveArchiveTest {
protected:
    XtreamArchiveTest() {
        playlist.username = "u@x";
        playlist.password = "p/w";
    }
};

TEST_F(XtreamArchiveTest, StartingAProgrammeSwitchesToCatchUpAndOpensItAsAFilm) {
    // Set before the session exists; the opened programme is expected to take it up as
    // FitMode::zoom.
    prefs->set("video_fit_mode", int64_t{1});
    const auto session = make(channel("1", 1));
    session->start();
    // Leftovers of the live stream, each of which the start of a programme has to clear: badge,
    // no-answer notice, recent panel, old error text and an error still standing in the engine.
    session->badge.set(RetryBadge::noAnswer(std::nullopt));
    session->noAnswer.set(true);
    session->recentPanel.set(true);
    session->archiveError.set("old");
    engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.error = ErrorBucket::network()});
    engine.tick();
    // Marks the end of the calls made so far, so that the check below sees just those made by
    // playCatchUp().
    const size_t calls = engine.calls().size();

    session->playCatchUp(past(7200, 1800), std::nullopt);
    EXPECT_EQ(session->mode(), PlayerSession::Mode::archive);
    EXPECT_EQ(session->archiveEvent(), past(7200, 1800));
    EXPECT_TRUE(session->archiveLoading());
    EXPECT_FALSE(session->archiveError());
    EXPECT_FALSE(session->badge());
    EXPECT_FALSE(session->noAnswer());
    EXPECT_FALSE(session->recentPanel());
    EXPECT_TRUE(session->osdVisible());
    const std::vector<std::string> texts = engine.callTexts();
    // The live stream is stopped at once, but nothing is opened yet, because the address is still
    // being made.
    EXPECT_THAT(std::vector(texts.begin() + static_cast<ptrdiff_t>(calls), texts.end()), ElementsAre("stop"));

    pump();
    const StreamItem& item = *engine.current();
    EXPECT_EQ(item.id, "arch:1");
    EXPECT_EQ(item.name, "Evening News");
    EXPECT_EQ(item.group, "News");
    EXPECT_EQ(item.kind, StreamItem::Kind::movie);
    // The fixture's clock stands at midnight UTC on 2026-01-01, so 7200 s earlier is 22:00 on the
    // day before, and 1800 s are 30 minutes.
    EXPECT_EQ(item.url, std::string(kXtreamBase) + "30/2025-12-31:22-00/1.ts");
    EXPECT_EQ(session->currentUrl(), item.url);
    EXPECT_EQ(engine.fitMode(), FitMode::zoom);
    EXPECT_EQ(awake.size(), 1u);

    // The earlier failure is not this stream's; the display goes after ten seconds.
    halfSecond();
    EXPECT_FALSE(session->archiveError());
    // Together with the half second above this makes 9.9 s, just short of the limit; the next 100
    // ms reach it.
    timers.advance(milliseconds(9'400));
    EXPECT_TRUE(session->osdVisible());
    timers.advance(milliseconds(100));
    EXPECT_FALSE(session->osdVisible());

    // Loading ends when a session tick finds the engine playing, not when the stream is opened.
    script({.state = PlaybackState::playing()});
    session->tick();
    EXPECT_FALSE(session->archiveLoading());
}

TEST_F(XtreamArchiveTest, TheAddressNamesTheArchiveOrLiveStreamAndTheLengthInWholeMinutes) {
    struct Case {
        const char* name;
        std::optional<std::string> archiveSid;
        std::string streamUrl;
        int64_t lengthSec;
        std::optional<std::string> url; // none: nothing happens
    };
    // Minutes are rounded down but never below one: 45 s would give 0 and are raised to 1, 3599 s
    // give 59. The archive id goes before the id in the live address, whose extension is replaced
    // by .ts. The last address has no /live/ part to take an id from, so the session must stay on
    // live and open nothing.
    const Case cases[] = {
        {"45 seconds ask for a minute", "77", "http://127.0.0.1:9/live/u/p/1.ts", 45,
         std::string(kXtreamBase) + "1/2025-12-31:22-00/77.ts"},
        {"30 minutes", "77", "http://127.0.0.1:9/live/u/p/1.ts", 1800,
         std::string(kXtreamBase) + "30/2025-12-31:22-00/77.ts"},
        {"59 minutes 59 round down", "77", "http://127.0.0.1:9/live/u/p/1.ts", 3599,
         std::string(kXtreamBase) + "59/2025-12-31:22-00/77.ts"},
        {"without an archive id the live stream's id", std::nullopt, "http://127.0.0.1:9/live/u/p/12.m3u8",
         600, std::string(kXtreamBase) + "10/2025-12-31:22-00/12.ts"},
        {"an empty archive id counts as none", "", "http://127.0.0.1:9/live/u/p/12.ts", 600,
         std::string(kXtreamBase) + "10/2025-12-31:22-00/12.ts"},
        {"no stream id at all", std::nullopt, "http://127.0.0.1:9/stream/12.ts", 600, std::nullopt},
    };
    for (const Case& c : cases) {
        Channel ch = channel("1", 1);
        ch.archiveSid = c.archiveSid;
        ch.streamUrl = c.streamUrl;
        const auto session = make(ch);
        session->start();
        // Counted after the live stream has opened, so one more means the programme alone.
        const size_t before = opens().size();
        session->playCatchUp(past(7200, c.lengthSec), std::nullopt);
        pump();
        if (c.url) {
            ASSERT_EQ(opens().size(), before + 1) << c.name;
            EXPECT_EQ(engine.current()->url, *c.url) << c.name;
        } else {
            EXPECT_EQ(opens().size(), before) << c.name;
            EXPECT_EQ(session->mode(), PlayerSession::Mode::live) << c.name;
            EXPECT_EQ(engine.current()->kind, StreamItem::Kind::live) << c.name;
        }
        session->end();
    }
}

TEST_F(XtreamArchiveTest, AnAccountAddressThatIsNoAddressShowsTheTextInCatchUpMode) {
    playlist.url = "not an address";
    const auto session = make(channel("1", 1));
    session->start();
    session->playCatchUp(past(7200, 1800), std::nullopt);
    pump();
    // Unlike a missing stream id, a bad account address comes to light after the switch: the
    // session remains in catch-up with the text and no stream, and does not return to live.
    EXPECT_EQ(session->mode(), PlayerSession::Mode::archive);
    EXPECT_EQ(session->archiveError(), kUnavailable);
    EXPECT_FALSE(session->archiveLoading());
    EXPECT_FALSE(engine.current());
}

TEST_F(XtreamArchiveTest, OnlyTheLatestStartOpensWhileAddressesAreMade) {
    struct Case {
        const char* name;
        std::function<void(LiveSession&)> meanwhile;
        std::optional<std::string> opened; // the open that follows the live one
    };
    const Case cases[] = {
        {"a second programme",
         [this](LiveSession& s) { s.playCatchUp(past(3600, 600, "Late"), std::nullopt); },
         std::string(kXtreamBase) + "10/2025-12-31:23-00/1.ts"},
        {"back to live", [this](LiveSession& s) { s.playChannel(channel("1", 1), false); }, std::nullopt},
        {"the same programme again after live",
         [this](LiveSession& s) {
             // Going to live and back leaves two pending starts with the same address. Comparing
             // programmes or addresses could not tell them apart, yet just one may open.
             s.playChannel(channel("1", 1), false);
             s.playCatchUp(past(7200, 1800), std::nullopt);
         },
         std::string(kXtreamBase) + "30/2025-12-31:22-00/1.ts"},
    };
    for (const Case& c : cases) {
        const auto session = make(channel("1", 1));
        session->start();
        session->playCatchUp(past(7200, 1800), std::nullopt);
        // Runs before pump(), while the address of the first start is still outstanding.
        c.meanwhile(*session);
        // Taken after the interruption, so a live open made by playChannel() does not count; what
        // follows comes from the finished address tasks.
        const size_t before = opens().size();
        pump();
        const std::vector<std::string> all = opens();
        const std::vector<std::string> added(all.begin() + static_cast<ptrdiff_t>(before), all.end());
        if (c.opened) {
            EXPECT_THAT(added, ElementsAre("open arch:1 " + *c.opened)) << c.name;
        } else {
            EXPECT_THAT(added, IsEmpty()) << c.name;
        }
        session->end();
    }
}

// Catch-up on an M3U playlist: the address comes from the channel's template at once.
class M3uArchiveTest : public LiveArchiveTest {
protected:
    M3uArchiveTest() { playlist.type = "M3U"; }

    // A session replaying a programme of 30 minutes from two hours ago.
    std::shared_ptr<LiveSession> replaying() {
        // The programme is handed over when the session is made, so start() goes straight to
        // catch-up. No pump() is needed, as the template is filled in within the call.
        auto session = make(archived("1"), past(7200, 1800));
        session->start();
        return session;
    }
};

TEST_F(M3uArchiveTest, AProgrammePlaysFromTheTemplateAtServerTime) {
    const auto session = replaying();
    EXPECT_EQ(session->mode(), PlayerSession::Mode::archive);
    // utc is the programme's start, 1767225600 - 7200 = 1767218400, and lutc is the present
    // moment.
    EXPECT_EQ(engine.current()->url, "http://127.0.0.1:9/live/u/p/1.ts?utc=1767218400&lutc=1767225600");
    EXPECT_EQ(engine.current()->id, "arch:1");
}

TEST_F(M3uArchiveTest, WithoutAUsableTemplateTheTextShowsAndLiveGoesOn) {
    struct Case {
        const char* name;
        std::optional<std::string> archiveSid;
        std::optional<std::string> source;
    };
    // Each of these fails before anything is switched: the mode, the event and the engine's calls
    // stay as they were and the live stream runs on. That differs from Xtream, where the live
    // stream is stopped before the address is known.
    const Case cases[] = {
        {"no archive id", std::nullopt, "?utc={utc}"},
        {"no template", "1", std::nullopt},
        {"an unknown placeholder", "1", "?utc={when}"},
        {"a template that leaves a brace", "1", "?utc={utc"},
        {"another scheme than the web's", "1", "rtsp://10.0.0.1/{utc}"},
        {"a local file", "1", "file:///etc/passwd?{utc}"},
    };
    for (const Case& c : cases) {
        Channel ch = archived("1", c.source);
        // archived() has filled in the id, so the case's value, which may be none, has to replace
        // it.
        ch.archiveSid = c.archiveSid;
        const auto session = make(ch);
        session->start();
        const size_t calls = engine.calls().size();
        session->playCatchUp(past(7200, 1800), std::nullopt);
        EXPECT_EQ(session->archiveError(), kUnavailable) << c.name;
        EXPECT_EQ(session->mode(), PlayerSession::Mode::live) << c.name;
        EXPECT_FALSE(session->archiveEvent()) << c.name;
        EXPECT_EQ(engine.calls().size(), calls) << c.name;
        EXPECT_EQ(engine.current()->kind, StreamItem::Kind::live) << c.name;
        session->end();
    }
}

TEST_F(M3uArchiveTest, ThreeForwardPressesAddUpAndSeekOnceHalfASecondAfterTheLast) {
    const auto session = replaying();
    play(100);
    session->tick();
    // The engine stays at 100 s throughout, so each press must add its 30 s to the waiting target
    // and not to the position; otherwise the target would stay at 130.
    for (const double target : {130.0, 160.0, 190.0}) {
        session->archiveNudge(Archive::seekStep);
        EXPECT_EQ(session->seekTarget(), target);
        timers.advance(milliseconds(200));
    }
    // 600 ms have passed since the first press. A wait that was not restarted by each press would
    // have sent a seek at 500 ms.
    EXPECT_THAT(seeks(), IsEmpty());
    // Counts from the third press: 200 + 299 = 499 ms, and one more completes the half second.
    timers.advance(milliseconds(299));
    EXPECT_THAT(seeks(), IsEmpty());
    EXPECT_EQ(session->seekTarget(), 190.0);
    timers.advance(milliseconds(1));
    EXPECT_THAT(seeks(), ElementsAre("seek 190"));
    EXPECT_FALSE(session->seekTarget());
    EXPECT_TRUE(session->osdVisible());
}

TEST_F(M3uArchiveTest, ARelativeSeekStaysWithinTheProgramme) {
    struct Case {
        const char* name;
        double position;
        std::optional<double> engineDuration;
        double delta;
        double target;
    };
    // The target is held between 0 and the length: 10 - 30 gives 0, and 1790 + 30 = 1820 is cut to
    // 1800. The engine's length is the limit when it has one, even if longer than the programme;
    // otherwise the programme's 1800 s serve.
    const Case cases[] = {
        {"back at 10 s", 10, 1800.0, -Archive::seekStep, 0},
        {"forward 10 s before the player's end", 1790, 1800.0, Archive::seekStep, 1800},
        {"the programme's length when the player knows none", 1790, std::nullopt, Archive::seekStep, 1800},
        {"the player's longer length wins", 1790, 3600.0, Archive::seekStep, 1820},
        {"an arrow key", 100, 1800.0, -Archive::tapSeek, 90},
    };
    for (const Case& c : cases) {
        const auto session = replaying();
        play(c.position, c.engineDuration);
        session->archiveNudge(c.delta);
        // Read before the half second is over, while the target is still waiting; the seek itself
        // is not part of this test.
        EXPECT_EQ(session->seekTarget(), c.target) << c.name;
        session->end();
    }
}

TEST_F(M3uArchiveTest, AScrubSeeksAtOnceAndCancelsAPendingRelativeSeek) {
    const auto session = replaying();
    play(100);
    session->archiveNudge(Archive::seekStep);
    // A scrub takes a fraction of the length, so 0.5 of 1800 s is 900 s.
    session->archiveScrub(0.5);
    EXPECT_THAT(seeks(), ElementsAre("seek 900"));
    EXPECT_FALSE(session->seekTarget());
    // Longer than the half second of a relative seek: the cancelled one, which aimed at 130 s,
    // would show up here.
    timers.advance(milliseconds(1000));
    EXPECT_THAT(seeks(), ElementsAre("seek 900"));
}

TEST_F(M3uArchiveTest, TheTickPublishesTheEnginesPositionAndLengthForTheBand) {
    const auto session = replaying();
    // The published length is the engine's alone. It stays empty although the programme is known
    // to last 30 minutes, whereas a relative seek does fall back on that length.
    EXPECT_EQ(session->length(), std::nullopt) << "no length before the engine knows one";
    int told = 0;
    const auto watched = session->position.subscribe([&](double) { ++told; });
    play(100);
    session->tick();
    EXPECT_EQ(session->position(), 100.0);
    EXPECT_EQ(session->length(), 1800.0);
    EXPECT_EQ(told, 1);
    // Nothing moved: nothing is told again.
    session->tick();
    EXPECT_EQ(told, 1);
    play(101.5, 3600.0);
    session->tick();
    EXPECT_EQ(session->position(), 101.5);
    EXPECT_EQ(session->length(), 3600.0);
    EXPECT_EQ(told, 2);
}

TEST_F(M3uArchiveTest, PauseAndResumeReachThePlayer) {
    const auto session = replaying();
    play(100);
    // Hidden first, so that its return proves that pausing brings the display up.
    session->setOsdVisible(false);
    session->archiveTogglePause();
    EXPECT_TRUE(session->archivePaused());
    EXPECT_TRUE(session->osdVisible());
    session->archiveTogglePause();
    EXPECT_FALSE(session->archivePaused());
    const std::vector<std::string> texts = engine.callTexts();
    EXPECT_THAT(std::vector(texts.end() - 2, texts.end()), ElementsAre("pause", "resume"));
}

TEST_F(M3uArchiveTest, FailuresReopenWithGrowingWaitsUntilTheyAreFinal) {
    const ScriptedEngine::Step network{.error = ErrorBucket::network()};
    // The first frame comes along with the error, which tells the session that this stream had
    // been showing pictures before it failed.
    const ScriptedEngine::Step afterPictures{.firstFrame = true, .error = ErrorBucket::unknown()};
    const auto http = [](int code) { return ScriptedEngine::Step{.error = ErrorBucket::http(code)}; };
    struct Case {
        const char* name;
        std::vector<ScriptedEngine::Step> failures;
        std::vector<int64_t> delays; // -1: no reopen
        std::optional<std::string> text;
    };
    // The waits grow by 600 ms for six reopens, and a seventh failure is final if no picture was
    // seen. After pictures the session goes on every 5000 ms and shows no text. The closing text
    // carries the HTTP code, or 0 when there was none.
    const Case cases[] = {
        {"404 is final at once", {http(404)}, {-1}, std::string(kUnavailable) + " (HTTP 404)"},
        {"410 is final at once", {http(410)}, {-1}, std::string(kUnavailable) + " (HTTP 410)"},
        {"a 403 is tried once more after two seconds",
         {http(403), http(403)},
         {2000, -1},
         std::string(kUnavailable) + " (HTTP 403)"},
        {"no code before a first picture",
         std::vector(7, network),
         {600, 1200, 1800, 2400, 3000, 3600, -1},
         "Cannot play this (0)"},
        {"a server error is retried like no code",
         std::vector(7, http(502)),
         {600, 1200, 1800, 2400, 3000, 3600, -1},
         "Cannot play this (502)"},
        {"after pictures the stream is tried every five seconds",
         std::vector(8, afterPictures),
         {600, 1200, 1800, 2400, 3000, 3600, 5000, 5000},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto session = replaying();
        std::vector<int64_t> delays;
        // Each round fails the stream that the round before reopened, so the failures count
        // against one budget.
        for (const ScriptedEngine::Step& failure : c.failures)
            delays.push_back(reopenDelay(*session, failure));
        EXPECT_EQ(delays, c.delays) << c.name;
        EXPECT_EQ(session->archiveError(), c.text) << c.name;
        if (c.text) {
            EXPECT_FALSE(session->archiveLoading()) << c.name;
        }
        session->end();
    }
}

TEST_F(M3uArchiveTest, AProgrammeChosenAgainGetsTheWholeRetryBudget) {
    const ScriptedEngine::Step network{.error = ErrorBucket::network()};
    const ScriptedEngine::Step refused{.error = ErrorBucket::http(403)};
    struct Case {
        const char* name;
        std::vector<ScriptedEngine::Step> spent; // on the first programme
        ScriptedEngine::Step next;               // the chosen programme's first failure
        int64_t delay;
    };
    // Both budgets are used up beforehand: with them carried over, the next failure would be final
    // and give -1 instead of the first wait, 600 ms or 2000 ms.
    const Case cases[] = {
        {"six reopens spent", std::vector(6, network), network, 600},
        {"a 403 retried", {refused}, refused, 2000},
    };
    for (const Case& c : cases) {
        const auto session = replaying();
        for (const ScriptedEngine::Step& failure : c.spent)
            ASSERT_GT(reopenDelay(*session, failure), 0) << c.name;
        session->playCatchUp(past(3600, 600, "Late"), std::nullopt);
        EXPECT_EQ(reopenDelay(*session, c.next), c.delay) << c.name;
        EXPECT_FALSE(session->archiveError()) << c.name;
        session->end();
    }
}

TEST_F(M3uArchiveTest, AReopenedStreamSeeksBackOnceItCanSeek) {
    const auto session = replaying();
    play(700);
    // This tick lets the session note the 700 s before the failure; the seek back depends on it.
    session->tick();
    ASSERT_EQ(reopenDelay(*session, {.error = ErrorBucket::network()}), 600);
    // The reopened address still names the start of the programme, so the position has to be
    // restored by a seek.
    EXPECT_EQ(engine.current()->url, "http://127.0.0.1:9/live/u/p/1.ts?utc=1767218400&lutc=1767225600");
    // Neither a seekable stream without a picture nor a picture that cannot seek yet.
    script({.seekable = true});
    session->tick();
    script({.state = PlaybackState::playing(), .seekable = false, .firstFrame = true});
    session->tick();
    EXPECT_THAT(seeks(), IsEmpty());
    // A step changes just the values it names, so the first frame from the step before still holds
    // and both conditions are now met.
    script({.seekable = true});
    session->tick();
    // A second tick under the same conditions must not repeat the seek.
    session->tick();
    EXPECT_THAT(seeks(), ElementsAre("seek 700"));
}

TEST_F(M3uArchiveTest, AStallOfAboutFourSecondsReopensAndHealthyPlayRestoresTheBudget) {
    const auto session = replaying();
    play(100);
    session->tick();
    // About 4000 ms of buffering before it counts as a stall, and then the first wait of 600 ms.
    EXPECT_EQ(reopenDelay(*session, {.state = PlaybackState::buffering()}), 4600);
    // Five more stalls use the budget up; the seventh is left to run.
    for (int stall = 2; stall <= 6; ++stall) {
        // play() ticks the engine but not the session, and reopenDelay() sets buffering before its
        // own session tick. The session therefore never sees healthy play here, and the budget
        // keeps shrinking.
        play(100);
        ASSERT_GT(reopenDelay(*session, {.state = PlaybackState::buffering()}), 0) << stall;
    }
    play(100);
    EXPECT_EQ(reopenDelay(*session, {.state = PlaybackState::buffering()}), -1);
    // Playing with a position gives the budget back.
    play(100);
    // The one difference from the rounds above: the session itself ticks while the stream is
    // playing, and that restores the budget.
    session->tick();
    EXPECT_GT(reopenDelay(*session, {.state = PlaybackState::buffering()}), 0);
}

TEST_F(LiveArchiveTest, ThePanelListsTheReplayableProgrammesOfTheLastArchiveDaysNewestFirst) {
    // Hourly programmes over the guide's seven days, one of them running now and a day ahead.
    std::vector<EpgEvent> guide;
    // The extra 1800 s put the present in the middle of an hour: programme 168 started half an
    // hour ago and is still running, so it may not be listed.
    const int64_t first = nowSec() - 7 * 86'400 - 1800;
    for (int64_t k = 0; k < 8 * 24; ++k)
        guide.push_back(EpgEvent{.epgChannelId = "e1",
                                 .startSec = first + k * 3600,
                                 .endSec = first + (k + 1) * 3600,
                                 .title = k == 130 ? "" : "Hour " + std::to_string(k)});
    storeGuide(guide);
    Channel c = archived("1");
    c.epgChannelId = "e1";
    c.archiveDays = 2;
    const auto session = make(c);
    session->start();
    pump();
    // A marker row, to show that opening the panel leaves the old rows in place until the guide
    // has answered.
    session->archiveRowsCache.set({guide.front()});

    session->openArchivePanel();
    EXPECT_TRUE(session->archivePanel());
    EXPECT_FALSE(session->osdVisible());
    EXPECT_EQ(session->archiveRowsCache(), std::vector{guide.front()}); // until the answer comes
    pump();
    std::vector<std::string> titles;
    for (const EpgEvent& e : session->archiveRowsCache())
        titles.push_back(e.title);
    // Hour 167 ended half an hour ago; hour 121 is the first to start within two days.
    std::vector<std::string> expected;
    // The limit is 172,800 s ago. Hour 120 started 174,600 s ago and is out, hour 121 started
    // 171,000 s ago and is in. Hour 130 has an empty title and is left out.
    for (int64_t k = 167; k >= 121; --k)
        if (k != 130) expected.push_back("Hour " + std::to_string(k));
    EXPECT_EQ(titles, expected);
}

TEST_F(LiveArchiveTest, ThePanelDropsAnAnswerThatIsNoLongerCurrent) {
    storeGuide({EpgEvent{
        .epgChannelId = "e1", .startSec = nowSec() - 7200, .endSec = nowSec() - 3600, .title = "A"}});
    Channel c = archived("1");
    c.epgChannelId = "e1";
    // Unlike the first channel, this one is given no guide id and no stored programmes.
    Channel noGuide = archived("2");
    const auto session = make(c);
    session->start();
    pump();

    session->openArchivePanel();
    // Changes the channel while the rows are still being fetched; when pump() delivers them they
    // belong to the channel left behind and must be dropped.
    session->playChannel(noGuide, false);
    pump();
    EXPECT_THAT(session->archiveRowsCache(), IsEmpty());

    session->playChannel(c, false);
    session->openArchivePanel();
    pump();
    ASSERT_EQ(session->archiveRowsCache().size(), 1u);
    session->playChannel(noGuide, false);
    // No pump() follows: for a channel without a guide the old rows must go at once, not wait for
    // an answer as in the test above.
    session->openArchivePanel();
    EXPECT_THAT(session->archiveRowsCache(), IsEmpty());
}

} // namespace
} // namespace ondrel::test
