/*
 * Checks what a live session derives from the stream's counters while it plays: the quality level,
 * the pill shown once the display is closed, and the link rate text. The fixture scripts one
 * engine step per half second with growing picture, sound and byte counters, and the session
 * publishes its values from them. Tests either read the published values directly or subscribe and
 * compare the sequence of changes.
 */
#include "tests/core/session/LiveSessionSupport.h"

namespace ondrel::test {
namespace {

class LiveLinkTest : public LiveSessionTest {
protected:
    // A started session whose stream plays, with its display closed after a few quality steps.
    std::shared_ptr<LiveSession> playingWithBars() {
        auto session = make(channel("1", 1));
        pump();
        session->start();
        halfSecond(); // opening: the warm start is noted
        // Two seconds of growing counters come before the display closes, so the session has
        // quality steps to show in the pill.
        for (int half = 0; half < 4; ++half)
            playingHalf();
        session->setOsdVisible(false);
        return session;
    }
    // Half a second more of a stream that plays pictures and sound.
    void playingHalf() {
        // Half a second's worth: 12 pictures are 24 a second, and 125,000 bytes are 2 Mbit/s. The
        // counters are totals, so they must only grow; a step without growth would look like a
        // stall.
        info.displayedPictures += 12;
        info.playedAudioBuffers += 20;
        info.readBytes += 125'000;
        position += 0.5;
        // The step is set for the next tick, so it must be scripted before halfSecond() runs that
        // tick.
        engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.state = PlaybackState::playing(),
                                                               .position = position,
                                                               .firstFrame = true,
                                                               .streamInfo = info});
        halfSecond();
    }

    StreamInfo info = [] {
        StreamInfo i = described("h264", "mp4a");
        i.videoW = 1280;
        i.videoH = 720;
        return i;
    }();
    // Like info, it lives in the fixture and carries on from one session to the next within a
    // test.
    double position = 0;
};

TEST_F(LiveLinkTest, ThePillShowsAfterTheDisplayOnlyWithBothSwitchesOn) {
    // Each case names the one preference to turn off, or none.
    const std::vector<std::tuple<std::string, std::optional<std::string>, bool>> cases{
        {"both on", std::nullopt, true},
        {"bars off", "st_bars", false},
        {"hold off", "st_bars_hold", false},
    };
    for (const auto& [name, off, shown] : cases) {
        // Removing both keys undoes the previous case; an absent key counts as on, as the first
        // case shows.
        prefs->remove("st_bars");
        prefs->remove("st_bars_hold");
        if (off) prefs->set(*off, false);
        const auto session = playingWithBars();
        EXPECT_EQ(session->barsPill(), shown) << name;
        session->end();
    }
}

TEST_F(LiveLinkTest, APanelOrTheLockHidesThePillAtOnceAndClosedItComesBack) {
    // Pointers to members let one loop drive four different published flags.
    const std::vector<std::pair<std::string, Published<bool> LiveSession::*>> flags{
        {"recent", &LiveSession::recentPanel},
        {"archive", &LiveSession::archivePanel},
        {"subtitles", &LiveSession::subsPanel},
        {"lock", &LiveSession::locked},
    };
    for (const auto& [name, flag] : flags) {
        const auto session = playingWithBars();
        ASSERT_TRUE(session->barsPill()) << name;
        ((*session).*flag).set(true);
        // Read with no tick in between: setting the flag alone must update the pill, both here and
        // when it is cleared again.
        EXPECT_FALSE(session->barsPill()) << name;
        ((*session).*flag).set(false);
        EXPECT_TRUE(session->barsPill()) << name;
        session->end();
    }
}

TEST_F(LiveLinkTest, TheQualityAndThePillArePublishedOnlyWhenTheyChange) {
    const auto session = make(channel("1", 1));
    pump();
    std::vector<QualityResult> qualities;
    std::vector<bool> pills;
    auto q = session->quality.subscribe([&](const QualityResult& r) { qualities.push_back(r); });
    auto p = session->barsPill.subscribe([&](bool shown) { pills.push_back(shown); });
    session->start();
    halfSecond();
    halfSecond();
    EXPECT_TRUE(qualities.empty()); // opening stays neutral
    for (int half = 0; half < 40; ++half) {
        // Closing the display at the third step leaves 38 half seconds, or 19 s, in which the pill
        // must appear and go away again by itself.
        if (half == 2) session->setOsdVisible(false);
        playingHalf();
    }
    EXPECT_FALSE(qualities.empty());
    // Exactly one appearance and one disappearance: a repeated value would add an entry and fail.
    EXPECT_EQ(pills, (std::vector<bool>{true, false}));
    // Compares neighbours only, since a level may come back later after a different one.
    for (size_t i = 1; i < qualities.size(); ++i)
        EXPECT_NE(qualities[i], qualities[i - 1]) << i;
}

TEST_F(LiveLinkTest, TheLinkRateIsKnownWhilePlayingAndGoneWhenTheEngineOpens) {
    const auto session = make(channel("1", 1));
    session->start();
    // Four seconds of play give the session enough samples for a rate.
    for (int half = 0; half < 8; ++half)
        playingHalf();
    ASSERT_TRUE(session->linkText());
    EXPECT_NE(session->linkText()->find("Mbit/s"), std::string::npos);
    session->playChannel(channel("2", 2), false);
    // No playing step is scripted for the new channel, so the old channel's rate must not linger.
    halfSecond();
    EXPECT_EQ(session->linkText(), std::nullopt);
    EXPECT_EQ(session->linkStalls(), 0);
}

TEST_F(LiveLinkTest, StillPicturesWithSoundAreFrozenOnlyOnceTheVideoIsDescribed) {
    for (const std::string& video : {std::string("h264"), StreamInfo::notDescribed}) {
        const auto session = make(channel("1", 1));
        StreamInfo still = described(video, "mp4a");
        // The picture count stays at 100 for the whole run while sound and bytes keep growing,
        // with 20 of buffer ahead, so only the picture stands still.
        still.displayedPictures = 100;
        still.bufferAhead = 20;
        engine.atTick(engine.ticks() + 1,
                      ScriptedEngine::Step{.state = PlaybackState::playing(), .firstFrame = true});
        for (int second = 0; second < 12; ++second) {
            clock.advance(1000);
            still.playedAudioBuffers += 40;
            still.readBytes += 250'000;
            engine.atTick(engine.ticks() + 1, ScriptedEngine::Step{.streamInfo = still});
            engine.tick();
            // The session is never started here, so each second's sample is handed to it directly.
            session->sampleQuality(engine.streamInfo());
        }
        // Checks both directions: "h264" must reach risk, and a video not yet described must not,
        // though the counters are the same.
        EXPECT_EQ(session->quality().level == QualityLevel::risk, video == "h264") << video;
    }
}

} // namespace
} // namespace ondrel::test
