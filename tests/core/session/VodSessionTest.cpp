/*
 * Drives film and episode sessions through opening, resuming, failing, ending and user actions,
 * and checks what reaches the engine, the store and the display. A test queues an engine reading
 * with next or plays, and halfSecond lets the session take it in. Waits that belong to the display
 * or to seeking are run with timers.advance instead. Work handed to the queues, such as bookmarks,
 * favourites and recent marks, shows in the store or the session after pump, so the order of these
 * calls is part of what is tested.
 */
#include "tests/core/session/VodSessionSupport.h"

#include <gmock/gmock.h>
#include <limits>

namespace ondrel::test {
namespace {

using ::testing::ElementsAre;

// Id -1 stands for the engine's off entry in the lists below. The defaults leave codec, channels
// and forced flag unset, so a label test names just the parts it is about.
MediaTrack track(int id, std::optional<std::string> lang, std::string codec = "", int channels = 0,
                 bool forced = false) {
    MediaTrack t;
    t.id = id;
    t.name = "Track " + std::to_string(id);
    t.lang = std::move(lang);
    t.forced = forced;
    t.codec = std::move(codec);
    t.channels = channels;
    return t;
}

// The resume point of 754 s needs two things before it is sent as a seek: a first picture and a
// seekable stream. They arrive in separate steps here, to show that neither the picture nor the
// tick alone sets it off.
TEST_F(VodSessionTest, OpensTheFilmAndResumesOnceSeekableWithAPicture) {
    const CatalogItem item = film("7");
    auto session = makeVod(item, std::nullopt, std::nullopt, 754);
    session->start();
    EXPECT_THAT(opens(), ElementsAre("open " + item.id + " " + *item.streamUrl));
    EXPECT_EQ(engine.calls().back().kind, ScriptedEngine::Call::Kind::open);
    EXPECT_EQ(engine.current()->kind, StreamItem::Kind::movie);
    EXPECT_EQ(engine.current()->name, "Der Film 7");
    EXPECT_TRUE(session->loading());
    EXPECT_EQ(awake.count(session.get()), 1u);

    // A picture on a stream that cannot seek yet keeps the resume pending.
    next({.state = PlaybackState::playing(), .position = 2, .duration = 3600, .firstFrame = true});
    halfSecond();
    EXPECT_TRUE(seeks().empty());
    EXPECT_FALSE(session->loading());
    // The engine reads 2 s by now, but while the resume is pending the last good position must
    // stay at 754, or a reopen or save would lose the viewer's place.
    EXPECT_EQ(session->lastGood(), 754);

    next({.seekable = true});
    halfSecond();
    EXPECT_THAT(seeks(), ElementsAre("seek 754"));
    // The session reports the target at once, although the engine's last scripted position is
    // still 2.
    EXPECT_EQ(session->position(), 754);
    // A further tick with the same readings must not send the resume a second time.
    halfSecond();
    EXPECT_THAT(seeks(), ElementsAre("seek 754"));
}

TEST_F(VodSessionTest, StartingAtZeroSeeksNothing) {
    auto session = makeVod(film("7"));
    session->start();
    plays(3);
    halfSecond();
    EXPECT_TRUE(seeks().empty());
    EXPECT_FALSE(session->pendingResume());
}

// The wait grows by 600 ms per failure: 600, 1200 and so on up to 3600 after the sixth. The
// seventh failure gives up and sets the error text, which ends the loop. That makes seven opens,
// the first one plus six reopens.
TEST_F(VodSessionTest, ReopensFailedOpensWithGrowingWaitsThenShowsTheError) {
    auto session = makeVod(film("7"), std::nullopt, std::nullopt, 120);
    session->start();
    std::vector<int64_t> waits;
    for (int attempt = 1; attempt <= 7; ++attempt) {
        next({.error = ErrorBucket::network()});
        halfSecond();
        if (session->errorText()) break;
        // reopenAt is a point on the wall clock and zero when no reopen is scheduled, so the wait
        // is its distance from now.
        waits.push_back(session->reopenAt() - clock.wallMs());
        while (session->reopenAt() != 0)
            halfSecond();
    }
    EXPECT_THAT(waits, ElementsAre(600, 1200, 1800, 2400, 3000, 3600));
    // A network failure has no code to show, so a dash fills the placeholder.
    EXPECT_EQ(session->errorText(), "Error (\u2014)");
    EXPECT_FALSE(session->loading());
    // Every reopen starts at the resume point again.
    const std::vector<std::string> opened = opens();
    EXPECT_EQ(opened.size(), 7u);
    EXPECT_EQ(session->pendingResume(), 120);
}

// A 403 waits 2500 ms per failure instead of 600, with a ceiling of 12000. The fifth wait would be
// 12500 and the sixth 15000, and both are cut to 12000. The number of attempts is the same as for
// network failures.
TEST_F(VodSessionTest, ARefusalWaitsLongerAndNamesItsCode) {
    auto session = makeVod(film("7"));
    session->start();
    std::vector<int64_t> waits;
    for (int attempt = 1; attempt <= 7; ++attempt) {
        next({.error = ErrorBucket::http(403)});
        halfSecond();
        if (session->errorText()) break;
        waits.push_back(session->reopenAt() - clock.wallMs());
        while (session->reopenAt() != 0)
            halfSecond();
    }
    EXPECT_THAT(waits, ElementsAre(2500, 5000, 7500, 10000, 12000, 12000));
    EXPECT_EQ(session->errorText(), "Error (HTTP 403)");
}

// A file address is rejected before the engine is asked, and no reopen follows. The twenty half
// seconds cover ten seconds, well past the first reopen wait of either failure kind.
TEST_F(VodSessionTest, AnAddressThatIsNoNetworkStreamFailsAtOnce) {
    auto session = makeVod(film("7", "file:///home/films/7.mp4"));
    session->start();
    EXPECT_TRUE(opens().empty());
    EXPECT_EQ(session->errorText(), "Error (URL)");
    EXPECT_FALSE(session->loading());
    for (int i = 0; i < 20; ++i)
        halfSecond();
    EXPECT_TRUE(opens().empty());
}

TEST_F(VodSessionTest, AStallReopensAtTheLastGoodPosition) {
    auto session = makeVod(film("7"));
    session->start();
    plays(100);
    next({.position = 130});
    // Moving from 100 to 130 makes 130 the last good position, which the reopen after the stall
    // has to return to.
    halfSecond();
    EXPECT_EQ(session->lastGood(), 130);
    next({.state = PlaybackState::buffering()});
    // Counted at most once per 2 s: the third counted tick schedules the reopen.
    int ticks = 0;
    // The bound of 40 ticks, twenty seconds, keeps the test from hanging if the stall is never
    // noticed; the assertion after the loop then reports it.
    while (session->reopenAt() == 0 && ticks < 40) {
        halfSecond();
        ++ticks;
    }
    ASSERT_NE(session->reopenAt(), 0);
    // A stall uses the same first wait as a failed open and counts as the first retry.
    EXPECT_EQ(session->reopenAt() - clock.wallMs(), 600);
    EXPECT_EQ(session->retries(), 1);
    while (session->reopenAt() != 0)
        halfSecond();
    EXPECT_EQ(opens().size(), 2u);
    EXPECT_EQ(session->pendingResume(), 130);
}

TEST_F(VodSessionTest, BookmarksAfterTheResumeThenEveryFifteenSecondsAndNotWhilePaused) {
    const CatalogItem item = film("7");
    auto session = makeVod(item, std::nullopt, std::nullopt, 300);
    session->start();
    next({.state = PlaybackState::playing(), .position = 1, .duration = 3600, .firstFrame = true});
    halfSecond();
    // No save while the resume is pending.
    EXPECT_FALSE(store->resume(item.id));
    // The resume seek is sent; the engine still reads its old position, the save does not.
    next({.seekable = true});
    halfSecond();
    // The save is the catalog writer's, off the main thread.
    EXPECT_FALSE(store->resume(item.id));
    pump();
    ASSERT_TRUE(store->resume(item.id));
    // The stored value is the resume target, 300 s as 300000 ms, not the 1 s the engine still
    // reports.
    EXPECT_EQ(store->resume(item.id)->positionMs, 300000);

    // Twenty-nine half seconds make 14.5 s and bring the position to 314.5. The step after the
    // loop is the thirtieth, so it completes the fifteen seconds and 315 is what gets stored.
    for (int i = 0; i < 29; ++i) {
        next({.position = 300 + 0.5 * (i + 1)});
        halfSecond();
    }
    EXPECT_EQ(store->resume(item.id)->positionMs, 300000);
    next({.position = 315});
    halfSecond();
    pump();
    EXPECT_EQ(store->resume(item.id)->positionMs, 315000);

    next({.state = PlaybackState::paused(), .position = 320});
    for (int i = 0; i < 40; ++i)
        halfSecond();
    EXPECT_EQ(store->resume(item.id)->positionMs, 315000);

    // Ending writes the current position, so the 320 s reached while paused is kept. The write
    // goes through the queue and needs the pump before it can be read.
    session->end();
    pump();
    EXPECT_EQ(store->resume(item.id)->positionMs, 320000);
    EXPECT_TRUE(awake.empty());
    EXPECT_EQ(engine.callTexts().back(), "stop");
}

TEST_F(VodSessionTest, AFilmsEndClearsItsResumePointAndAsksToLeave) {
    const CatalogItem item = film("7");
    // The stored point gives the end of the film something to clear; without it the check would
    // pass even if nothing were removed.
    store->saveResume(item.id, 500000, 3600000);
    auto session = makeVod(item);
    session->start();
    plays(3590);
    next({.state = PlaybackState::ended()});
    halfSecond();
    pump();
    EXPECT_FALSE(store->resume(item.id));
    EXPECT_TRUE(session->finished());
    EXPECT_TRUE(session->wantsExit());
    // Ending the session normally saves the position. After a finished film it must not, or the
    // point near 3590 s would come back and the film would reopen at its last seconds.
    session->end();
    EXPECT_FALSE(store->resume(item.id));
}

// Episode 2 runs on into episode 3, which is the last of season 1. Season 2 exists in the details,
// yet the end of episode 3 asks to leave instead of opening it; crossing seasons is left to step.
TEST_F(VodSessionTest, AnEpisodesEndOpensTheNextOfItsSeasonOnly) {
    const SeriesDetail detail = twoSeasons();
    auto session = makeVod(series(), episodeOf(1, 2), detail);
    session->start();
    plays(40, 2700);
    next({.state = PlaybackState::ended()});
    halfSecond();
    EXPECT_EQ(session->episode()->id, "ep13");
    EXPECT_FALSE(session->wantsExit());
    // The length set by plays above still stands right after the switch.
    EXPECT_EQ(session->duration(), 2700);
    EXPECT_EQ(opens().back(), "open ep13 " + episodeOf(1, 3).streamUrl);
    EXPECT_FALSE(session->pendingResume());

    plays(10, 2400);
    next({.state = PlaybackState::ended()});
    halfSecond();
    EXPECT_EQ(session->episode()->id, "ep13");
    EXPECT_TRUE(session->finished());
    EXPECT_TRUE(session->wantsExit());
    EXPECT_EQ(opens().size(), 2u);
    pump();
    // Both episodes count as watched by having ended, the one that led on to the next as well as
    // the one that closed the season.
    EXPECT_EQ(store->seriesProgress(detail).watched, (std::set<std::string>{"ep12", "ep13"}));
}

// From ep13, step goes to ep21, then ep22, and a third step finds nothing and opens nothing: three
// opens so far. Choosing ep11 makes the fourth, and stepping back from the first episode again
// adds none.
TEST_F(VodSessionTest, StepCrossesSeasonsAndStopsAtTheEnds) {
    auto session = makeVod(series(), episodeOf(1, 3), twoSeasons());
    session->start();
    // The index counts from zero within the season, so episode 3 is 2.
    EXPECT_EQ(session->index(), 2u);
    EXPECT_EQ(session->subtitleText(), "Dark");
    session->step(1);
    EXPECT_EQ(session->episode()->id, "ep21");
    EXPECT_EQ(opens().back(), "open ep21 " + episodeOf(2, 1).streamUrl);
    session->step(1);
    session->step(1);
    EXPECT_EQ(session->episode()->id, "ep22");
    EXPECT_EQ(opens().size(), 3u);
    session->playEpisode(episodeOf(1, 1));
    session->step(-1);
    EXPECT_EQ(session->episode()->id, "ep11");
    EXPECT_EQ(opens().size(), 4u);
    EXPECT_TRUE(session->osdVisible());
}

TEST_F(VodSessionTest, PlayFilmReplacesTheItemAndStartsAtItsBeginning) {
    const CatalogItem other = film("8");
    // A stored point of 900 s for the picked film proves that playFilm ignores it and starts at
    // zero.
    store->saveResume(other.id, 900000, 3600000);
    auto session =
        makeVod(film("7"), std::nullopt, std::nullopt, 0, [&] { return std::vector<CatalogItem>{other}; });
    session->start();
    plays(200);
    session->openPanel(VodSession::Panel::list);
    EXPECT_EQ(session->panel(), VodSession::Panel::list);
    session->playFilm(other);
    EXPECT_FALSE(session->panel());
    EXPECT_EQ(session->item().id, other.id);
    EXPECT_EQ(session->position(), 0);
    EXPECT_FALSE(session->pendingResume());
    EXPECT_EQ(opens().back(), "open " + other.id + " " + *other.streamUrl);
    pump();
    // Switching saves the film being left at its 200 s, under its own id rather than that of the
    // new film.
    EXPECT_EQ(store->resume(film("7").id)->positionMs, 200000);
    // Picking the film that is already playing does nothing, so the count of opens stays at two.
    session->playFilm(other);
    EXPECT_EQ(opens().size(), 2u);
}

// The catalog marks the film that starts a session recently watched before it plays; a film
// picked in the player's list is marked by the session, once, off the main thread.
TEST_F(VodSessionTest, OnlyAFilmPickedInThePlayerIsMarkedRecentlyWatchedBySession) {
    const CatalogItem first = film("7");
    const CatalogItem other = film("8");
    auto session = makeVod(first);
    session->start();
    // Running the queued work first shows that the mark is absent, not merely late.
    pump();
    EXPECT_FALSE(store->isCatalogRecent(first.id));
    plays(200);
    session->playFilm(other);
    EXPECT_FALSE(store->isCatalogRecent(other.id));
    pump();
    EXPECT_TRUE(store->isCatalogRecent(other.id));
    EXPECT_FALSE(store->isCatalogRecent(first.id));
}

// A transport stream over HTTP gives the engine no length: the details' running time is
// judged against, for an episode from its record and for a film from its cached details.
TEST_F(VodSessionTest, WithoutTheEnginesLengthTheDetailsLengthKeepsTheResumePoint) {
    const CatalogItem item = film("7", "http://127.0.0.1:9/movie/u/p/7.ts");
    store->putVodInfo(VodInfoRow{.vodId = item.id, .duration = "00:10:00", .fetchedAt = 1});
    auto session = makeVod(item);
    session->start();
    // Queued work runs before playback, so that the film's cached details can reach the session.
    pump();
    next({.state = PlaybackState::playing(),
          .position = 76,
          .duration = 0,
          .seekable = true,
          .firstFrame = true});
    halfSecond();
    session->end();
    pump();
    ASSERT_TRUE(store->resume(item.id));
    EXPECT_EQ(store->resume(item.id)->positionMs, 76000);
    // The running time 00:10:00 is 600 s, stored as 600000 ms in place of the zero length the
    // engine gave.
    EXPECT_EQ(store->resume(item.id)->durationMs, 600000);

    EpisodeRef episode = episodeOf(1, 2);
    // The record's 2700 s take the place of the missing engine length and are stored as 2700000
    // ms.
    episode.durationSecs = 2700;
    auto series = makeVod(this->series(), episode, twoSeasons());
    series->start();
    next({.state = PlaybackState::playing(), .position = 300, .seekable = true, .firstFrame = true});
    halfSecond();
    series->end();
    pump();
    ASSERT_TRUE(store->resume(episode.id));
    EXPECT_EQ(store->resume(episode.id)->durationMs, 2700000);

    // Without either length nothing is known of the position, and nothing is written.
    const CatalogItem bare = film("9", "http://127.0.0.1:9/movie/u/p/9.ts");
    auto unknown = makeVod(bare);
    unknown->start();
    next({.state = PlaybackState::playing(),
          .position = 90,
          .duration = 0,
          .seekable = true,
          .firstFrame = true});
    halfSecond();
    unknown->end();
    pump();
    EXPECT_FALSE(store->resume(bare.id));
}

TEST_F(VodSessionTest, TracksWithoutTheOffEntriesAndTheRememberedPlanAppliedOnce) {
    const CatalogItem item = film("7");
    const std::string key = VodLang::prefKey(item.id);
    // The remembered language has to be stored before the tracks arrive, because the plan is
    // applied once. The code de has to match the track marked ger, so different codes for one
    // language count as equal.
    prefs->set("vlang_aud_" + key, std::string("de"));
    auto session = makeVod(item);
    session->start();
    const std::vector<MediaTrack> audio{track(-1, std::nullopt), track(1, "eng", "aac", 2),
                                        track(2, "ger", "ac3", 6)};
    const std::vector<MediaTrack> subs{track(-1, std::nullopt), track(3, "eng")};
    next({.state = PlaybackState::playing(),
          .position = 1,
          .duration = 3600,
          .seekable = true,
          .firstFrame = true,
          .audioTracks = audio,
          .subtitleTracks = subs,
          .selectedAudioTrack = 1,
          .selectedSubtitleTrack = -1});
    halfSecond();
    // The entries with id -1 are dropped: three audio entries become two and two subtitle entries
    // become one.
    ASSERT_EQ(session->audioTracks().size(), 2u);
    EXPECT_EQ(session->audioTracks()[0].id, 1);
    ASSERT_EQ(session->subTracks().size(), 1u);
    // The engine started on track 1; the plan moved the selection to track 2, the German one.
    EXPECT_EQ(session->audioSel(), 2);
    EXPECT_TRUE(session->langApplied());

    // The user's choice afterwards is not overruled by the plan.
    session->chooseAudio(session->audioTracks()[0]);
    EXPECT_EQ(session->audioSel(), 1);
    halfSecond();
    halfSecond();
    EXPECT_EQ(session->audioSel(), 1);
    // The choice replaces the remembered language, and the track's eng is stored in its short form
    // en.
    EXPECT_EQ(prefs->text("vlang_aud_" + key), "en");

    // No track means subtitles off. That is stored as a choice of its own, the word off, which
    // differs from having no preference.
    session->chooseSub(std::nullopt);
    EXPECT_EQ(session->subSel(), -1);
    EXPECT_EQ(prefs->text("vlang_sub_" + key), "off");
    EXPECT_EQ(session->currentSubToken(), "off");
}

// A lone audio track is labelled as the original even when its language is known. Once a second
// track is there, the same track at the same index gets its language name, and a track without a
// language falls back to the numbered text.
TEST_F(VodSessionTest, TrackLabelsNameTheLanguageInTheInterfaceLanguage) {
    auto session = makeVod(film("7"));
    session->start();
    const MediaTrack german = track(1, "ger", "aac", 6);
    const MediaTrack unnamed = track(2, std::nullopt, "?", 2);
    next({.firstFrame = true, .audioTracks = std::vector<MediaTrack>{german}});
    halfSecond();
    EXPECT_EQ(session->audioLabel(german, 0), "<I18n.audioOriginal>");
    next({.audioTracks = std::vector<MediaTrack>{german, unnamed}});
    halfSecond();
    EXPECT_EQ(session->audioLabel(german, 0), "German");
    EXPECT_EQ(session->audioLabel(unnamed, 1), "<I18n.trackN>");
    uiLanguage = "fr";
    EXPECT_EQ(session->audioLabel(german, 0), "Allemand");
    uiLanguage = "en";
    const MediaTrack forced = track(4, "en", "", 0, true);
    // Forced subtitles carry a tag after the language, so they can be told from a full track in
    // the same language.
    EXPECT_EQ(session->subLabel(forced, 0), "English  \u00b7  <I18n.forcedTag>");
    EXPECT_EQ(VodSession::audioSubLabel(german), "AAC \u00b7 5.1");
    // A codec of ? is left out, so just the channel layout remains. Six channels read as 5.1 and
    // two as Stereo, while three have no name and leave the line empty.
    EXPECT_EQ(VodSession::audioSubLabel(unnamed), "Stereo");
    EXPECT_EQ(VodSession::audioSubLabel(track(5, std::nullopt, "", 3)), "");
}

// A dash stands for a description not known yet. Before the picture, two dashes give no chips;
// after it, whichever side is known is shown alone. The picture's height gives the first chip, so
// 1920×1080 becomes 1080p, and the sample rate is dropped from the audio.
TEST(VodChipsTest, ChipsOnceBothDescriptionsAreKnownOrAfterThePicture) {
    EXPECT_THAT(VodSession::chipsFor("h264 1920\u00d71080", "aac 48000 Hz", false),
                ElementsAre("1080p", "H264", "AAC"));
    EXPECT_TRUE(VodSession::chipsFor("\u2013", "\u2013", false).empty());
    EXPECT_THAT(VodSession::chipsFor("\u2013", "mp3", true), ElementsAre("MP3"));
    EXPECT_THAT(VodSession::chipsFor("1280\u00d7720", "\u2013", true), ElementsAre("720p"));
}

// Each nudge adds to the pending target, not to the playing position: 100 becomes 130, 160 and
// then 190. Each also restarts the half second, so 499 ms after the last one nothing is sent and
// one millisecond later a single seek goes out.
TEST_F(VodSessionTest, NudgesAddUpToOneSeekHalfASecondAfterTheLast) {
    auto session = makeVod(film("7"));
    session->start();
    plays(100, 4000);
    session->nudge(30);
    EXPECT_EQ(session->seekTarget(), 130);
    timers.advance(std::chrono::milliseconds(200));
    session->nudge(30);
    timers.advance(std::chrono::milliseconds(200));
    session->nudge(30);
    EXPECT_EQ(session->seekTarget(), 190);
    timers.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(seeks().empty());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_THAT(seeks(), ElementsAre("seek 190"));
    EXPECT_FALSE(session->seekTarget());
    EXPECT_EQ(session->lastGood(), 190);

    // A scrub does not wait: half of 4000 s is sent at once as 2000.
    session->scrub(0.5);
    EXPECT_THAT(seeks(), ElementsAre("seek 190", "seek 2000"));
}

TEST_F(VodSessionTest, ScrubIsHeldWithinTheFilm) {
    auto session = makeVod(film("7"));
    session->start();
    plays(100, 4000);
    // A fraction of 1.5 is held to 1 and gives 4000, while -0.25 is held to 0. Not-a-number needs
    // its own handling, since its comparisons are false and a plain clamp would let it through to
    // the engine.
    for (const double fraction : {1.5, -0.25, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0})
        session->scrub(fraction);
    EXPECT_THAT(seeks(), ElementsAre("seek 4000", "seek 0", "seek 0", "seek 4000", "seek 0"));
    EXPECT_EQ(session->lastGood(), 0);
}

TEST_F(VodSessionTest, FitCyclesStoresAndToasts) {
    auto session = makeVod(film("7"));
    session->start();
    // An out-of-range mode is held to the highest, 2, and not wrapped round, which would make 7
    // into 1.
    session->setFit(7, std::nullopt);
    EXPECT_EQ(session->fit(), 2);
    EXPECT_EQ(prefs->integer("video_fit_mode"), 2);
    EXPECT_EQ(engine.fitMode(), FitMode::fill);
    EXPECT_EQ(session->toast(), "<I18n.fitModeFill>");
    // 1800 + 55 per character of "<I18n.fitModeFill>".
    timers.advance(std::chrono::milliseconds(2789));
    EXPECT_TRUE(session->toast());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(session->toast());

    // Cycling past the last mode returns to 0. Its toast is gone after 1500 ms, although the
    // length rule would give these 17 characters 2735, so cycling uses a shorter time.
    session->cycleFit();
    EXPECT_EQ(session->fit(), 0);
    EXPECT_EQ(session->toast(), "<I18n.fitModeFit>");
    timers.advance(std::chrono::milliseconds(1500));
    EXPECT_FALSE(session->toast());
}

TEST_F(VodSessionTest, TheDisplayHidesTenSecondsAfterThePictureAndPanelsNeedEntries) {
    auto session = makeVod(film("7"));
    session->start();
    // Twelve seconds are more than the ten after which the display would hide, so it is the
    // missing picture that keeps it up.
    timers.advance(std::chrono::milliseconds(12000));
    EXPECT_TRUE(session->osdVisible()); // no picture yet
    plays(1);
    timers.advance(std::chrono::milliseconds(9000));
    EXPECT_TRUE(session->osdVisible());
    timers.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(session->osdVisible());

    // With no subtitle tracks the panel stays shut. A toast says why, and the hidden display comes
    // back.
    session->openPanel(VodSession::Panel::subs);
    EXPECT_FALSE(session->panel());
    EXPECT_EQ(session->toast(), "<I18n.subNoneInStream>");
    EXPECT_TRUE(session->osdVisible());
}

TEST_F(VodSessionTest, TheFavouriteToggleComesBackOnTheMainThread) {
    const CatalogItem item = film("7");
    auto session = makeVod(item);
    session->start();
    pump();
    EXPECT_FALSE(session->favOn());
    session->toggleFavorite();
    pump();
    EXPECT_TRUE(session->favOn());
    EXPECT_EQ(session->toast(), "<I18n.toastFavAdded>");
    // Two toggles without a pump between them must cancel out. If both worked from the state shown
    // on screen, both would remove the favourite and it would end up off.
    session->toggleFavorite();
    session->toggleFavorite();
    pump();
    EXPECT_TRUE(session->favOn());
}

// The hold is kept per session, so ending one releases its own entry and leaves the other's in
// place. A single shared flag would let the display sleep while the second film still plays.
TEST_F(VodSessionTest, TheDisplayStaysAwakeWhileAnySessionPlays) {
    auto first = makeVod(film("7"));
    auto second = makeVod(film("8"));
    first->start();
    second->start();
    EXPECT_EQ(awake.size(), 2u);
    first->end();
    EXPECT_EQ(awake.size(), 1u);
    second->end();
    EXPECT_TRUE(awake.empty());
}

} // namespace
} // namespace ondrel::test
