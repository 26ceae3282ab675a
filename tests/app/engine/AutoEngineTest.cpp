#include "app/engine/AutoEngine.h"

#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VLCErrorWatch.h"
#include "core/engine/TrackRules.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

using test::waitUntil;
using VlcState = PlayerController::VlcState;

class AutoEngineTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);

    std::string serveMedia(const std::string& path, const std::string& media) {
        test::serveWithRanges(server, path, test::testMedia(media));
        return server.url(path);
    }
    // A server that answers nothing after its headers: the player stays opening.
    std::string stalled() {
        test::TestResponse response;
        response.stallAfterHeaders = true;
        server.serve("/stall.ts", response);
        return server.url("/stall.ts");
    }
    static StreamItem item(const std::string& url, StreamItem::Kind kind = StreamItem::Kind::live) {
        return StreamItem{"1", "Kanal Eins", "Live", kind, url, std::nullopt, std::nullopt};
    }
    // The address of the media the player was last handed, read back through the relay for an
    // http(s) stream; empty when it has none.
    std::string handedToThePlayer() const {
        if (!controller->media()) return {};
        char* mrl = libvlc_media_get_mrl(controller->media());
        const std::string text = mrl ? mrl : "";
        libvlc_free(mrl);
        return test::throughTheRelay(text);
    }
    // Ticks until the condition holds, letting the real player run between ticks.
    bool tickUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
        return waitUntil(
            [&] {
                timers.fireRepeating();
                return condition();
            },
            timeoutMs);
    }
};

TEST_F(AutoEngineTest, NewEngineIsIdleAndReceivesThePlayersStates) {
    auto owned = std::make_unique<AutoEngine>(*controller, clock, timers);
    AutoEngine& engine = *owned;
    EXPECT_EQ(engine.state(), PlaybackState::idle());
    EXPECT_EQ(engine.current(), std::nullopt);
    EXPECT_EQ(engine.errorSeq(), 0);
    EXPECT_EQ(engine.streamInfo(), StreamInfo{});
    EXPECT_EQ(engine.selectedAudioTrack(), -1);
    EXPECT_EQ(engine.selectedSubtitleTrack(), -1);
    EXPECT_EQ(AutoEngine::rawText(engine.kind()), "vlc");
    EXPECT_EQ(timers.pending(), 0u);
    ASSERT_TRUE(controller->engineState);

    // The player's states reach its engine; once the engine is gone, the hook left does nothing.
    controller->engineState(VlcState::playing);
    EXPECT_EQ(engine.state(), PlaybackState::playing());
    owned.reset();
    controller->engineState(VlcState::paused);
}

TEST_F(AutoEngineTest, OpenResetsTheStreamAndRunsTheTickerUntilStop) {
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(stalled()));
    EXPECT_EQ(engine.state(), PlaybackState::opening());
    EXPECT_EQ(engine.current(), item(stalled()));
    EXPECT_EQ(timers.pending(), 1u);
    EXPECT_EQ(timers.intervals(), std::vector{std::chrono::milliseconds(500)});
    EXPECT_TRUE(controller->live());

    engine.open(item(stalled(), StreamItem::Kind::movie));
    EXPECT_EQ(timers.pending(), 1u);
    EXPECT_FALSE(controller->live());

    engine.stop();
    EXPECT_EQ(timers.pending(), 0u);
    EXPECT_EQ(engine.state(), PlaybackState::idle());
    EXPECT_EQ(engine.current(), std::nullopt);
    EXPECT_EQ(controller->state(), PlayerController::State::idle);
}

TEST_F(AutoEngineTest, StopReportsWithinTheFirstSecondOfAnOpenAreIgnored) {
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(stalled()));
    clock.advance(400);
    engine.vlcStateChanged(VlcState::stopped);
    EXPECT_EQ(engine.state(), PlaybackState::opening());
    clock.advance(800);
    engine.vlcStateChanged(VlcState::stopped);
    EXPECT_EQ(engine.state(), PlaybackState::ended());
    EXPECT_EQ(trace.count("MOTOR zu Ende"), 1u);
}

TEST_F(AutoEngineTest, StopReportWithoutItemGivesIdleOnce) {
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    engine.vlcStateChanged(VlcState::stopped);
    EXPECT_EQ(trace.count("MOTOR bereit"), 0u);
    engine.vlcStateChanged(VlcState::ended);
    engine.vlcStateChanged(VlcState::stopped);
    EXPECT_EQ(engine.state(), PlaybackState::idle());
    EXPECT_EQ(trace.count("MOTOR bereit"), 1u);
}

TEST_F(AutoEngineTest, StateReportsAndTheirTraceLines) {
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    const std::pair<int, PlaybackState> steps[] = {
        {VlcState::opening, PlaybackState::opening()},
        {VlcState::buffering, PlaybackState::buffering()}, // nothing plays yet
        {VlcState::playing, PlaybackState::playing()},
        {VlcState::paused, PlaybackState::paused()},
        {VlcState::paused, PlaybackState::paused()},
        {VlcState::buffering, PlaybackState::paused()}, // the cache refills while paused
        {7, PlaybackState::paused()},
        {VlcState::ended, PlaybackState::ended()},
    };
    for (const auto& [report, expected] : steps) {
        engine.vlcStateChanged(report);
        EXPECT_EQ(engine.state(), expected) << report;
    }
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"MOTOR öffnet", "MOTOR puffert", "MOTOR spielt",
                                                       "MOTOR pausiert", "MOTOR zu Ende"}));
}

TEST_F(AutoEngineTest, ErrorsAreCountedAndClassified) {
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(stalled()));
    engine.vlcStateChanged(VlcState::error);
    engine.vlcStateChanged(VlcState::error);
    EXPECT_EQ(engine.errorSeq(), 2);
    EXPECT_EQ(engine.errorBucket(), ErrorBucket::network());
    EXPECT_EQ(engine.state(), PlaybackState::failed("Stream konnte nicht geöffnet werden"));
    EXPECT_EQ(trace.count("MOTOR Fehler: Stream konnte nicht geöffnet werden"), 1u);

    engine.watch().handleMessage("HTTP 404 error", 0, "access");
    engine.vlcStateChanged(VlcState::error);
    EXPECT_EQ(engine.errorBucket(), ErrorBucket::http(404));
    EXPECT_EQ(engine.errorSeq(), 3);

    // An open clears the class and the code, not the count.
    engine.open(item(stalled()));
    EXPECT_EQ(engine.errorBucket(), std::nullopt);
    EXPECT_EQ(engine.watch().lastHttpCode(), std::nullopt);
    EXPECT_EQ(engine.errorSeq(), 3);
}

TEST_F(AutoEngineTest, PlaysHttpStreamAndFillsThePolledFields) {
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(serveMedia("/live/u/p/5.ts", "video.ts")));
    clock.advance(300);
    // The first tick comes half a second after the open, when the player knows the picture.
    ASSERT_TRUE(waitUntil([&] { return controller->firstFrameLogged(); }));
    // The engine stops describing once neither track is unknown, and a busy player learns the
    // sound's channels and rate after its codec: the first tick waits until the player knows both.
    ASSERT_TRUE(waitUntil([&] {
        StreamInfo known;
        TrackRules::describeTracks(controller->trackInformation(), known);
        return known.video == "mpgv 320\u00D7240" && known.audio == "mpga 1ch 44kHz";
    }));
    ASSERT_TRUE(tickUntil([&] {
        return engine.firstFrame() && engine.streamInfo().video == "mpgv 320\u00D7240" &&
               engine.streamInfo().audio == "mpga 1ch 44kHz";
    })) << engine.streamInfo().video
        << " / " << engine.streamInfo().audio;
    EXPECT_EQ(engine.state(), PlaybackState::playing());
    EXPECT_TRUE(trace.count("MOTOR spielt") >= 1u);
    const StreamInfo& info = engine.streamInfo();
    EXPECT_EQ(info.firstFrameMs, 300);
    EXPECT_GE(info.displayedPictures, 1);
    EXPECT_GT(info.readBytes, 0);
    EXPECT_EQ(info.video, "mpgv 320\u00D7240");
    EXPECT_EQ(info.audio, "mpga 1ch 44kHz");
    EXPECT_EQ(info.videoW, 320);
    EXPECT_EQ(info.videoH, 240);
    EXPECT_EQ(info.stalls, 0);
    EXPECT_EQ(info.bufferAhead, std::nullopt);
    ASSERT_EQ(engine.audioTracks().size(), 2u); // the switch-off entry and the tone
    EXPECT_EQ(engine.audioTracks()[0].id, -1);
    EXPECT_EQ(engine.audioTracks()[1].codec, "mpga");
    EXPECT_EQ(engine.audioTracks()[1].channels, 1);

    // The first frame is measured once per open.
    clock.advance(5000);
    timers.fireRepeating();
    EXPECT_EQ(engine.streamInfo().firstFrameMs, 300);

    ASSERT_TRUE(tickUntil([&] { return engine.state() == PlaybackState::ended(); }));
    EXPECT_EQ(engine.errorSeq(), 0);
}

TEST_F(AutoEngineTest, RefusedStreamsAreHttpErrors) {
    for (int status : {404, 403}) {
        test::TraceCapture trace;
        AutoEngine engine(*controller, clock, timers);
        const std::string path = "/live/u/p/" + std::to_string(status) + ".ts";
        server.serve(path, test::TestResponse::text("refused", status));
        engine.open(item(server.url(path)));
        ASSERT_TRUE(waitUntil([&] { return engine.errorSeq() > 0; })) << status;
        EXPECT_EQ(engine.errorBucket(), ErrorBucket::http(status));
        EXPECT_EQ(engine.errorBucket()->is403(), status == 403);
        EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage));
        EXPECT_EQ(trace.count("MOTOR Fehler: Stream konnte nicht geöffnet werden"), 1u);
        engine.stop();
    }
}

TEST_F(AutoEngineTest, UnreachableServerIsANetworkError) {
    std::string url;
    {
        test::HttpTestServer gone;
        url = gone.url("/live/u/p/1.ts");
    }
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(url));
    ASSERT_TRUE(waitUntil([&] { return engine.errorSeq() > 0; }));
    EXPECT_EQ(engine.errorBucket(), ErrorBucket::network());
}

TEST_F(AutoEngineTest, OnlyNetworkAddressesAreHandedToThePlayer) {
    // A real, playable file, so that only the address rule can keep it from playing.
    const std::string file = QUrl::fromLocalFile(QString::fromStdString(test::testMedia("video.ts").string()))
                                 .toString(QUrl::FullyEncoded)
                                 .toStdString();
    ASSERT_TRUE(file.starts_with("file:///")) << file;
    const std::string refused[] = {
        file,
        "FILE" + file.substr(4),
        "ftp://127.0.0.1/live/u/p/1.ts",
        "smb://127.0.0.1/films/1.ts",
        "http://127.0.0.1/live/u/p/a b.ts",
        "127.0.0.1/live/u/p/1.ts",
        "",
    };
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    int64_t errors = 0;
    for (const std::string& url : refused) {
        engine.open(item(url));
        EXPECT_EQ(engine.current(), item(url)) << url;
        EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage)) << url;
        EXPECT_EQ(engine.errorSeq(), ++errors) << url;
        EXPECT_EQ(engine.errorBucket(), ErrorBucket::network()) << url;
        EXPECT_FALSE(controller->hasMedia()) << url;
        EXPECT_EQ(timers.pending(), 0u) << url;
    }
    EXPECT_EQ(trace.count("MOTOR Fehler: keine Netzadresse"), std::size(refused));
    EXPECT_EQ(trace.countPrefix("OPEN "), 0u);

    // Longer than the file plays, ticking all the while: no picture ever comes, the failure stays.
    engine.open(item(file, StreamItem::Kind::movie));
    clock.advance(3000);
    EXPECT_FALSE(waitUntil(
        [&] {
            engine.tick();
            return engine.firstFrame() || controller->firstFrameLogged();
        },
        3000));
    EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage));
    EXPECT_EQ(engine.errorSeq(), errors + 1);
    EXPECT_EQ(controller->state(), PlayerController::State::idle);
    EXPECT_EQ(handedToThePlayer(), "");
}

TEST_F(AutoEngineTest, EveryNetworkSchemeReachesThePlayer) {
    // Nothing needs to answer: what counts is what the player is handed. A live HLS address is
    // asked for as its transport stream.
    const std::string hls = server.url("/live/u/p/7.m3u8");
    const std::string stall = stalled();
    const std::pair<std::string, std::string> handed[] = {
        {stall, stall},
        {hls, hls.substr(0, hls.size() - 5) + ".ts"},
        {"https://127.0.0.1:1/live/u/p/1.ts", "https://127.0.0.1:1/live/u/p/1.ts"},
        {"rtsp://127.0.0.1:1/stream", "rtsp://127.0.0.1:1/stream"},
        {"rtmp://127.0.0.1:1/app/stream", "rtmp://127.0.0.1:1/app/stream"},
        {"mms://127.0.0.1:1/radio", "mms://127.0.0.1:1/radio"},
        {"udp://@127.0.0.1:1", "udp://@127.0.0.1:1"},
        {"rtp://@127.0.0.1:1", "rtp://@127.0.0.1:1"},
    };
    test::TraceCapture trace;
    AutoEngine engine(*controller, clock, timers);
    for (const auto& [url, playerUrl] : handed) {
        engine.open(item(url));
        EXPECT_EQ(engine.state(), PlaybackState::opening()) << url;
        EXPECT_EQ(handedToThePlayer(), playerUrl) << url;
        engine.stop();
    }
    EXPECT_EQ(engine.errorSeq(), 0);
    EXPECT_EQ(trace.count("MOTOR Fehler: keine Netzadresse"), 0u);
}

TEST_F(AutoEngineTest, RefusedAddressStopsTheEarlierStreamAndTheNextHttpStreamPlays) {
    const std::string file = QUrl::fromLocalFile(QString::fromStdString(test::testMedia("long.ts").string()))
                                 .toString(QUrl::FullyEncoded)
                                 .toStdString();
    const std::string stream = serveMedia("/live/u/p/5.ts", "long.ts");
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(stream));
    ASSERT_TRUE(waitUntil([&] { return controller->isPlaying(); }));

    engine.open(item(file));
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(handedToThePlayer(), stream) << "the earlier media, never the file";
    // The earlier stream's stop report comes within the first second and changes nothing.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(engine.state(), PlaybackState::failed(PlaybackState::openFailedMessage));
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(engine.errorSeq(), 1);

    engine.open(item(stream));
    EXPECT_EQ(engine.errorBucket(), std::nullopt);
    ASSERT_TRUE(tickUntil([&] { return engine.firstFrame(); }));
    EXPECT_EQ(engine.state(), PlaybackState::playing());
    EXPECT_EQ(engine.errorSeq(), 1);
    engine.stop();
}

TEST_F(AutoEngineTest, RadioStreamStartsOnceSoundPlaysPastOneSecond) {
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(serveMedia("/live/u/p/radio.ts", "radio.ts")));
    clock.advance(1500);
    ASSERT_TRUE(tickUntil([&] { return engine.firstFrame(); }));
    EXPECT_GT(engine.position(), 1.0);
    EXPECT_EQ(engine.streamInfo().displayedPictures, 0);
    EXPECT_GE(engine.streamInfo().playedAudioBuffers, 1);
    EXPECT_EQ(engine.streamInfo().firstFrameMs, 1500);
    EXPECT_EQ(engine.streamInfo().video, StreamInfo::notDescribed);
    EXPECT_EQ(engine.streamInfo().audio, "mpga 1ch 44kHz");
}

TEST_F(AutoEngineTest, FilmTracksSeekAndPause) {
    AutoEngine engine(*controller, clock, timers);
    engine.open(item(serveMedia("/movie/u/p/tracks.mkv", "tracks.mkv"), StreamItem::Kind::movie));
    const std::vector<MediaTrack> audio{
        {-1, "Disable", std::nullopt, false, "", 0},
        {1, "Track 1 - [German]", "ger", false, "mpga", 1},
        {2, "English commentary - [English]", "eng", false, "mpga", 1},
    };
    const std::vector<MediaTrack> subtitles{
        {-1, "Disable", std::nullopt, false, "", 0},
        {3, "English (Forced) - [English]", "eng", true, "subt", 0},
    };
    // The player lists the tracks before it has described all of them; later ticks catch up.
    const bool listed = tickUntil([&] {
        return engine.audioTracks() == audio && engine.subtitleTracks() == subtitles && engine.isSeekable() &&
               engine.selectedAudioTrack() == 1 && engine.duration();
    });
    EXPECT_EQ(engine.audioTracks(), audio);
    EXPECT_EQ(engine.subtitleTracks(), subtitles);
    EXPECT_EQ(engine.selectedAudioTrack(), 1);
    ASSERT_TRUE(listed);
    ASSERT_TRUE(engine.duration());
    EXPECT_NEAR(*engine.duration(), 5.0, 0.5); // the subtitle runs to 5 s

    // A choice made on the player shows on the next tick.
    controller->setCurrentAudioTrack(2);
    ASSERT_TRUE(tickUntil([&] { return engine.selectedAudioTrack() == 2; }));

    ASSERT_TRUE(waitUntil([&] { return controller->isPlaying(); }));
    engine.setPaused(false); // already playing: nothing
    engine.seek(-5);
    ASSERT_TRUE(waitUntil([&] { return controller->currentTimeMs() < 500; }));
    engine.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return !controller->isPlaying(); }));
    ASSERT_TRUE(tickUntil([&] { return engine.state() == PlaybackState::paused(); }));
    engine.setPaused(true); // already paused: nothing
    engine.setPaused(false);
    ASSERT_TRUE(tickUntil([&] { return engine.state() == PlaybackState::playing(); }));
}

// Waits, without running the main loop, until the player itself has ended or failed: its report
// is then posted to the main thread and not handled yet.
bool playerFinishes(PlayerController& controller) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        const libvlc_state_t state = libvlc_media_player_get_state(controller.mp());
        if (state == libvlc_Ended || state == libvlc_Error) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
}

// The end or the error of a media that an open replaced arrives after the open: the new
// session stays opening, with no error counted.
TEST_F(AutoEngineTest, LateReportsOfTheMediaLeftChangeNothing) {
    server.serve("/gone.ts", test::TestResponse::text("", 404));
    struct Case {
        std::string name;
        std::string url;
    };
    // A short stream ends (or fails once its reconnection finds nothing more); a refused one fails.
    const std::vector<Case> cases{
        {"end", serveMedia("/live/u/p/2.ts", "video.ts")},
        {"error", server.url("/gone.ts")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoEngine engine(*controller, clock, timers);
        engine.open(item(c.url));
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
        ASSERT_TRUE(playerFinishes(*controller));

        engine.open(item(stalled()));
        // The report waiting from before the open is handled before the hand-off settles.
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
        QCoreApplication::processEvents();
        // The stalled stream itself may have come as far as buffering.
        const PlaybackState::Kind kind = engine.state().kind();
        EXPECT_TRUE(kind == PlaybackState::Kind::opening || kind == PlaybackState::Kind::buffering)
            << static_cast<int>(kind);
        EXPECT_EQ(engine.errorSeq(), 0);
        EXPECT_TRUE(controller->state() == PlayerController::State::opening ||
                    controller->state() == PlayerController::State::buffering)
            << PlayerController::rawText(controller->state()).toStdString();
        engine.stop();
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
    }
}

// While a stop or an open still runs on the hand-off thread, the program quits: the thread
// finishes, the player stops, and nothing reaches the controller after it is gone.
TEST_F(AutoEngineTest, QuittingWithAHandOffInFlightEndsCleanly) {
    const std::string stream = serveMedia("/live/u/p/5.ts", "long.ts");
    for (const bool stopLast : {true, false}) {
        SCOPED_TRACE(stopLast ? "stop in flight" : "open in flight");
        auto quitting = test::makeController(preferences, clock);
        {
            AutoEngine engine(*quitting, clock, timers);
            engine.open(item(stream));
            ASSERT_TRUE(waitUntil([&] { return quitting->isPlaying(); }));
            if (stopLast) {
                engine.stop();
            } else {
                engine.open(item(stream));
            }
            EXPECT_TRUE(quitting->handingOff());
        }
        quitting.reset();
        // Whatever the player posted on its way out is dropped with the controller.
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace ondrel
