#include "EnginePrinters.h"
#include "app/engine/PlayerController.h"
#include "core/engine/TrackInfo.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using State = PlayerController::State;
using VlcState = PlayerController::VlcState;

TEST(PlayerControllerRulesTest, LibraryAndMediaOptions) {
    EXPECT_EQ(PlayerController::instanceOptions(), (QStringList{"--no-volume-save", "--quiet"}));
    EXPECT_EQ(
        PlayerController::mediaOptions(true),
        (QStringList{":network-caching=1500", ":http-user-agent=OndrelPlayer/linux", ":http-reconnect"}));
    EXPECT_EQ(
        PlayerController::mediaOptions(false),
        (QStringList{":network-caching=3000", ":http-user-agent=OndrelPlayer/linux", ":no-http-reconnect"}));
}

TEST(PlayerControllerRulesTest, PlayerStatesAsTheProgramNamesThem) {
    struct Case {
        int vlcState;
        bool playing;
        State current;
        State next;
    };
    const Case cases[] = {
        {VlcState::stopped, false, State::playing, State::ended},
        {VlcState::stopped, false, State::idle, State::idle},
        {VlcState::opening, false, State::idle, State::opening},
        {VlcState::buffering, true, State::opening, State::playing},
        {VlcState::buffering, false, State::paused, State::paused},
        {VlcState::buffering, false, State::playing, State::buffering},
        {VlcState::ended, false, State::playing, State::ended},
        {VlcState::error, false, State::opening, State::error},
        {VlcState::playing, false, State::buffering, State::playing},
        {VlcState::paused, true, State::playing, State::paused},
        {7, false, State::buffering, State::buffering},
        {-1, false, State::opening, State::opening},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerController::mappedState(c.vlcState, c.playing, c.current), c.next)
            << c.vlcState << " playing=" << c.playing << " from "
            << PlayerController::rawText(c.current).toStdString();
    }
}

TEST(PlayerControllerRulesTest, StateRawTexts) {
    const std::pair<State, const char*> cases[] = {
        {State::idle, "idle"},       {State::opening, "opening"}, {State::buffering, "buffering"},
        {State::playing, "playing"}, {State::paused, "paused"},   {State::error, "error"},
        {State::ended, "ended"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(PlayerController::rawText(state), text);
}

TEST(PlayerControllerRulesTest, ResumeWaitsForTheLengthAndSkipsTheLastTenSeconds) {
    using Action = PlayerController::ResumeAction;
    struct Case {
        int64_t pending;
        int64_t length;
        Action action;
    };
    const Case cases[] = {
        {5000, 60'000, Action::seek},   {55'000, 60'000, Action::drop}, {49'999, 60'000, Action::seek},
        {50'000, 60'000, Action::drop}, {5000, 0, Action::wait},        {0, 60'000, Action::wait},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerController::resumeAction(c.pending, c.length), c.action)
            << c.pending << "/" << c.length;
    }
}

TEST(PlayerControllerRulesTest, PositionIsPublishedWhenItMovesMoreThan499Ms) {
    EXPECT_FALSE(PlayerController::timeMoved(10'499, 60'000, 10'000, 60'000));
    EXPECT_TRUE(PlayerController::timeMoved(10'500, 60'000, 10'000, 60'000));
    EXPECT_TRUE(PlayerController::timeMoved(9'500, 60'000, 10'000, 60'000));
    EXPECT_TRUE(PlayerController::timeMoved(10'100, 61'000, 10'000, 60'000));
}

TEST(PlayerControllerRulesTest, SkipStaysWithinTheMedia) {
    EXPECT_EQ(PlayerController::skipTarget(10'000, 120'000, -30), 0);
    EXPECT_EQ(PlayerController::skipTarget(100'000, 120'000, 30), 119'000);
    EXPECT_EQ(PlayerController::skipTarget(10'000, 120'000, 30), 40'000);
    EXPECT_EQ(PlayerController::skipTarget(10'000, 0, 30), std::nullopt);
}

TEST(PlayerControllerRulesTest, FitGeometryRoundsHalvesAwayFromZero) {
    EXPECT_EQ(PlayerController::fitGeometry({1280, 720}), QStringLiteral("1280:720"));
    EXPECT_EQ(PlayerController::fitGeometry({1279.5, 719.4}), QStringLiteral("1280:719"));
    EXPECT_EQ(PlayerController::fitGeometry({0, 0}), std::nullopt);
    EXPECT_EQ(PlayerController::fitGeometry({1280, 0.4}), std::nullopt);
    EXPECT_EQ(PlayerController::fitGeometry({0.5, 0.5}), QStringLiteral("1:1"));
}

TEST(PlayerControllerRulesTest, TechnicalChips) {
    struct Case {
        const char* video;
        const char* audio;
        bool settled;
        QStringList chips;
    };
    const Case cases[] = {
        {"H264 1920\u00D71080", "MP4A 2ch 48kHz", false, {"1080p", "H264", "MP4A"}},
        {"h264 1280\u00D7720, mpgv 720\u00D7576",
         "mp4a 2ch 48kHz, a52 6ch 48kHz",
         false,
         {"720p", "H264", "MP4A"}},
        {"\u2013", "MP4A 2ch 48kHz", false, {}},
        {"\u2013", "MP4A 2ch 48kHz", true, {"MP4A"}},
        {"H264 1920\u00D7abc", "MP4A", false, {"H264", "MP4A"}},
        {"1920\u00D71080", "MP4A", false, {"1080p", "MP4A"}},
        {"H264 \u00D7 1920\u00D71080", "MP4A", false, {"H264", "MP4A"}}, // only the first size word counts
        {"H264 1920\u00D70", "MP4A", false, {"H264", "MP4A"}},
        {",,H264", "MP4A", false, {"H264", "MP4A"}},
        {"H264", "\u2013", true, {"H264"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            PlayerController::techChips(QString::fromUtf8(c.video), QString::fromUtf8(c.audio), c.settled),
            c.chips)
            << c.video << " | " << c.audio;
    }
}

TEST(PlayerControllerRulesTest, TracedUrlsHideTheAccount) {
    struct Case {
        const char* url;
        const char* traced;
    };
    const Case cases[] = {
        {"http://srv.example:8080/live/u/p/1.ts?token=abc", "http://srv.example:8080/live/***/***/1.ts"},
        {"http://srv.example/movie/u/p/7.mkv", "http://srv.example/movie/***/***/7.mkv"},
        {"https://srv.example/timeshift/u/p/60/2024-01-01:10-00/5.ts",
         "https://srv.example/timeshift/***/***/60/2024-01-01:10-00/5.ts"},
        {"http://srv.example/media/u/p/1.ts", "http://srv.example/media/u/p/1.ts"},
        {"http://srv.example/a/b.ts", "http://srv.example/a/b.ts"},
        {"http://alice:s3cret@srv.example/live/u/p/1.ts#f", "http://srv.example/live/***/***/1.ts"},
        // Forms the trace hides as well: the short live form, other letter cases, a cut-short path.
        {"http://srv.example/u/p/1.ts", "http://srv.example/***/***/1.ts"},
        {"http://srv.example/LIVE/u/p/1.ts", "http://srv.example/LIVE/***/***/1.ts"},
        {"http://srv.example/movie/u", "http://srv.example/movie/***"},
        {"http://srv.example", "http://srv.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerController::masked(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.traced))
            << c.url;
    }
}

TEST(PlayerControllerRulesTest, TrackEntriesPairInOrder) {
    const TrackChoices choices{{-1, 1, 2}, {"Disable", "Track 1", "Track 2", "extra"}};
    using Entry = PlayerController::TrackEntry;
    EXPECT_EQ(PlayerController::trackEntries(choices, true),
              (std::vector<Entry>{{1, "Track 1"}, {2, "Track 2"}}));
    EXPECT_EQ(PlayerController::trackEntries(choices, false),
              (std::vector<Entry>{{-1, "Disable"}, {1, "Track 1"}, {2, "Track 2"}}));
}

} // namespace
} // namespace ondrel
