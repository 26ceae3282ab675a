#include "app/engine/PlayerController.h"

#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/VideoView.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <vlc/vlc.h>

namespace ondrel {
namespace {

using State = PlayerController::State;
using test::waitUntil;

class PlayerControllerTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;

    QUrl serve(const std::string& path, const std::string& media) {
        test::serveWithRanges(server, path, test::testMedia(media));
        return QUrl(QString::fromStdString(server.url(path)));
    }
};

TEST_F(PlayerControllerTest, LibraryStartsWithExactlyItsOptions) {
    auto controller = test::makeController(preferences, Clock::system());
    EXPECT_NE(controller->instance(), nullptr);
    EXPECT_NE(controller->mp(), nullptr);
    // libVLC refuses to start on an option it does not know, so the options are all Linux ones.
    const char* unknown[] = {"--no-such-option-of-ondrel"};
    libvlc_instance_t* refused = libvlc_new(1, unknown);
    EXPECT_EQ(refused, nullptr);
    if (refused) libvlc_release(refused);
}

TEST_F(PlayerControllerTest, StartsFromStoredVolumeAndFit) {
    preferences.set("volume", int64_t{150});
    preferences.set("video_fit_mode", int64_t{2});
    auto controller = test::makeController(preferences, Clock::system());
    EXPECT_EQ(controller->volume(), 150);
    EXPECT_EQ(controller->fit(), 2);
    EXPECT_EQ(controller->state(), State::idle);
    EXPECT_FALSE(controller->muted());
    EXPECT_TRUE(controller->live());

    MemoryPreferences textVolume;
    textVolume.set("volume", std::string("150"));
    EXPECT_EQ(test::makeController(textVolume, Clock::system())->volume(), 100);

    // A stored fit outside the three modes starts as the nearest one, as the sessions read it.
    MemoryPreferences wideFit;
    wideFit.set("video_fit_mode", int64_t{7});
    EXPECT_EQ(test::makeController(wideFit, Clock::system())->fit(), 2);
}

TEST_F(PlayerControllerTest, VolumeIsClampedStoredAndUnmutes) {
    auto controller = test::makeController(preferences, Clock::system());
    controller->toggleMute();
    EXPECT_TRUE(controller->muted());
    controller->setVolume(250);
    EXPECT_EQ(controller->volume(), 200);
    EXPECT_EQ(preferences.integer("volume"), 200);
    EXPECT_FALSE(controller->muted());
    controller->setVolume(-5);
    EXPECT_EQ(controller->volume(), 0);
    EXPECT_EQ(preferences.integer("volume"), 0);
}

TEST_F(PlayerControllerTest, FitModeIsClampedStoredAndApplied) {
    auto controller = test::makeController(preferences, Clock::system());
    VideoView& view = controller->view();
    controller->setFit(7);
    EXPECT_EQ(controller->fit(), 2);
    EXPECT_EQ(preferences.integer("video_fit_mode"), 2);
    // No surface yet: nothing to crop or stretch to.
    EXPECT_EQ(view.cropGeometry(), std::nullopt);
    EXPECT_EQ(view.aspectRatio(), std::nullopt);

    controller->setSurfaceSize({1280, 720});
    controller->applyFit();
    EXPECT_EQ(view.aspectRatio(), QStringLiteral("1280:720"));
    EXPECT_EQ(view.cropGeometry(), std::nullopt);
    controller->setFit(1);
    EXPECT_EQ(view.cropGeometry(), QStringLiteral("1280:720"));
    EXPECT_EQ(view.aspectRatio(), std::nullopt);
    controller->setFit(-3);
    EXPECT_EQ(controller->fit(), 0);
    EXPECT_EQ(view.cropGeometry(), std::nullopt);
    EXPECT_EQ(view.aspectRatio(), std::nullopt);
}

TEST_F(PlayerControllerTest, OpensLiveStreamOverHttpAndTracesIt) {
    const QUrl url = serve("/live/alice/s3cret/1.ts", "video.ts");
    test::TraceCapture trace;
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, true, "Kanal Eins", 30'000);
    EXPECT_EQ(controller->state(), State::opening);
    EXPECT_EQ(controller->pendingStartMs(), 0);
    const std::string opened = "OPEN Kanal Eins url=http://127.0.0.1:" + std::to_string(server.port()) +
                               "/live/***/***/1.ts devam_ms=30000";
    EXPECT_EQ(trace.count(opened), 1u);

    ASSERT_TRUE(waitUntil([&] { return controller->firstFrameLogged(); }));
    EXPECT_EQ(controller->state(), State::playing);
    EXPECT_TRUE(trace.hasPrefix("VIDEO ilk_kare_ms="));
    bool sized = false;
    for (const auto& line : trace.lines())
        sized |= line.find(" boyut=320x240") != std::string::npos;
    EXPECT_TRUE(sized);
    // Live media get no chips and never resume.
    EXPECT_TRUE(controller->tech().isEmpty());
    EXPECT_LT(controller->timeMs(), 30'000);

    const auto request = server.lastRequest("/live/alice/s3cret/1.ts");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("User-Agent"), "OndrelPlayer/linux");

    ASSERT_TRUE(waitUntil([&] { return !controller->view().latestFrame().image.isNull(); }));
    const VideoView::Frame frame = controller->view().latestFrame();
    EXPECT_EQ(frame.size.width(), 320);
    // Saved in the picture's own shape; the frame's lines are padded.
    const double aspect =
        controller->view().sourceAspect() > 0 ? controller->view().sourceAspect() : 4.0 / 3.0;
    test::saveScreen(frame.image.copy(QRect(QPoint(0, 0), frame.size))
                         .scaled(frame.size.width(), static_cast<int>(frame.size.width() / aspect),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (const auto& line : trace.lines()) {
        EXPECT_EQ(line.find("alice"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST_F(PlayerControllerTest, FilmResumesWhenTheLengthIsKnown) {
    const QUrl url = serve("/movie/u/p/7.mp4", "film.mp4");
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, false, "Film", 3000);
    EXPECT_EQ(controller->pendingStartMs(), 3000);
    ASSERT_TRUE(waitUntil([&] { return controller->lengthMs() > 0 && controller->pendingStartMs() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return controller->timeMs() >= 3000; }));
    // Chips of non-live media, settled once the first picture was seen.
    ASSERT_TRUE(waitUntil([&] { return controller->tech().size() == 3; }));
    EXPECT_EQ(controller->tech(), (QStringList{"120p", "MP4V", "MP4A"}));
}

TEST_F(PlayerControllerTest, ResumeIntoTheLastTenSecondsPlaysFromTheStart) {
    const QUrl url = serve("/movie/u/p/8.mp4", "film.mp4");
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, false, "Film", 6000); // 15 s long: 6 s lies within the last 10
    ASSERT_TRUE(waitUntil([&] { return controller->lengthMs() > 0 && controller->pendingStartMs() == 0; }));
    EXPECT_LT(controller->timeMs(), 3000);
}

TEST_F(PlayerControllerTest, PauseSkipAndSeekOnFilms) {
    const QUrl url = serve("/movie/u/p/9.mp4", "film.mp4");
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, false, "Film", 0);
    ASSERT_TRUE(
        waitUntil([&] { return controller->lengthMs() > 0 && controller->state() == State::playing; }));

    controller->seek(8000);
    EXPECT_EQ(controller->timeMs(), 8000);
    controller->skip(-30);
    EXPECT_EQ(controller->timeMs(), 0);
    controller->skip(60);
    EXPECT_EQ(controller->timeMs(), controller->lengthMs() - 1000);

    controller->seek(2000);
    ASSERT_TRUE(waitUntil([&] { return libvlc_media_player_is_playing(controller->mp()) != 0; }));
    controller->togglePause();
    EXPECT_EQ(controller->state(), State::paused);
    ASSERT_TRUE(waitUntil([&] { return libvlc_media_player_is_playing(controller->mp()) == 0; }));
    controller->togglePause();
    EXPECT_EQ(controller->state(), State::playing);
    // A second press before libVLC has taken the pause still resumes.
    ASSERT_TRUE(waitUntil([&] {
        return controller->state() == State::playing && libvlc_media_player_is_playing(controller->mp()) != 0;
    }));
    controller->togglePause();
    controller->togglePause();
    EXPECT_EQ(controller->state(), State::playing);
}

TEST_F(PlayerControllerTest, LiveMediaNeitherSeekNorSkip) {
    const QUrl url = serve("/live/u/p/2.ts", "long.ts");
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, true, "Kanal", 0);
    ASSERT_TRUE(waitUntil([&] { return controller->timeMs() > 0; }));
    const int64_t before = controller->timeMs();
    controller->seek(9000);
    controller->skip(30);
    EXPECT_EQ(controller->timeMs(), before);
}

TEST_F(PlayerControllerTest, StateNotificationsPublishAndReachTheHook) {
    test::TraceCapture trace;
    auto controller = test::makeController(preferences, Clock::system());
    std::vector<int> hooked;
    controller->engineState = [&](int vlcState) {
        hooked.push_back(vlcState);
        // The hook runs before the published state changes.
        EXPECT_EQ(controller->state(), hooked.size() == 1 ? State::idle : State::playing);
    };
    controller->handleStateNotification(PlayerController::VlcState::playing);
    controller->handleStateNotification(PlayerController::VlcState::playing);
    controller->handleStateNotification(PlayerController::VlcState::playing);
    EXPECT_EQ(hooked, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(trace.count("STATE playing"), 1u);

    controller->engineState = nullptr;
    controller->handleStateNotification(PlayerController::VlcState::stopped);
    EXPECT_EQ(controller->state(), State::ended);
    controller->stop();
    EXPECT_EQ(controller->state(), State::idle);
    controller->handleStateNotification(PlayerController::VlcState::stopped);
    EXPECT_EQ(controller->state(), State::idle);
    controller->handleStateNotification(PlayerController::VlcState::error);
    EXPECT_EQ(controller->state(), State::error);
    EXPECT_EQ(trace.count("STATE error"), 1u);
}

TEST_F(PlayerControllerTest, ListsTheMediasTracks) {
    const QUrl url = serve("/movie/u/p/10.mkv", "tracks.mkv");
    auto controller = test::makeController(preferences, Clock::system());
    controller->open(url, false, "Film", 0);
    ASSERT_TRUE(waitUntil(
        [&] { return controller->audioTracks().size() == 2 && controller->subTracks().size() == 2; }));
    using Entry = PlayerController::TrackEntry;
    EXPECT_EQ(controller->audioTracks(),
              (std::vector<Entry>{{1, "Track 1 - [German]"}, {2, "English commentary - [English]"}}));
    const auto subtitles = controller->subTracks();
    EXPECT_EQ(subtitles.front().id, -1);
    EXPECT_EQ(subtitles.back().name, "English (Forced) - [English]");

    int changes = 0;
    QObject::connect(controller.get(), &PlayerController::tracksChanged, [&] { ++changes; });
    controller->setCurrentAudioTrack(2);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(waitUntil([&] { return controller->currentAudioTrack() == 2; }));
}

} // namespace
} // namespace ondrel
