#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "app/window/App.h"
#include "core/base/Clock.h"
#include "core/guide/EpgStore.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/session/Archive.h"
#include "core/sources/panel/PanelClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoServices.h"
#include "tools/demo/DemoXtream.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

namespace fs = std::filesystem;

// A mean luma at or below this is a black picture (video black is 16 of 255).
constexpr double kBlack = 16.0;

// The mean luma (0 to 255) of a rectangle of a picture.
double meanLuma(const QImage& picture, const QRect& area) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) return 0;
    double sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum += 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
        }
    return sum / (static_cast<double>(inside.width()) * inside.height());
}

// Whether the text holds the word on its own, not as part of a longer name ("demo" is not
// found in "ondrel-demo" nor in "Demo").
bool holdsWord(const std::string& text, const std::string& word) {
    const auto partOfName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && partOfName(text[at - 1]);
        const bool after = at + word.size() < text.size() && partOfName(text[at + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

// A past programme of a channel with an archive that the session can replay now.
std::optional<std::pair<Channel, EpgEvent>> replayable(AppModel& model) {
    const int64_t now = Clock::system().wallSeconds();
    for (const Channel& c : model.state().channels) {
        if (c.isSeparator || c.adult || !c.archiveSid || !c.epgChannelId || c.archiveDays <= 0) continue;
        const std::vector<EpgEvent> past =
            model.core().epg()->programs(*c.epgChannelId, now, std::nullopt, 20, 0);
        for (auto it = past.rbegin(); it != past.rend(); ++it)
            if (Archive::playable(*it, c, now)) return std::make_pair(c, *it);
    }
    return std::nullopt;
}

TEST(DemoCatchUpTest, APastProgrammePlaysToItsFirstPictureAndLeavingTheFullWindowReturnsToLive) {
    TempDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    int argc = 1;
    char name[] = "ondrel-player";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    demo::DemoServices demo({.mediaFolder = fs::path(ONDREL_DEMO_MEDIA)});
    demo.media().prepare(1, [](const std::string& line) { std::printf("demo media: %s\n", line.c_str()); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return demo.media().hlsSegment(0, demo::DemoMedia::kSegments - 1).status == 200; }, 180'000))
        << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;

    FilePreferences prefs(home / "config" / "preferences.json");
    prefs.set(PanelClient::kBaseUrlKey, demo.panelUrl());
    Kanit kanit(Kanit::Env{{"ONDREL_KANIT", "1"}});
    TraceCapture trace;
    App app({.dataDir = home / "data", .prefs = prefs, .kanit = kanit, .clock = Clock::system()});
    ASSERT_TRUE(app.show());
    QQuickWindow& window = *app.window();
    AppModel& model = app.model();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return trace.hasPrefix("EPG sonuc=") || model.phase() == "failed"; }, 120'000))
        << "no guide within two minutes; phase=" << model.phase().toStdString();
    const std::optional<std::pair<Channel, EpgEvent>> chosen = replayable(model);
    ASSERT_TRUE(chosen) << "the demo guide has no replayable programme";
    const auto& [channel, programme] = *chosen;

    LiveSessionObject& live = *model.live();
    model.parts().playback().playCatchUp(channel, programme);
    ASSERT_TRUE(live.active());
    EXPECT_TRUE(model.fullscreen());
    const VideoView& view = model.player()->view();
    const bool decoded = QTest::qWaitFor(
        [&] {
            return live.mode() == "archive" && !live.archiveLoading() && model.player()->hasMedia() &&
                   !view.latestFrame().image.isNull() && trace.hasPrefix("VIDEO ");
        },
        60'000);
    const QQuickItem* frame = window.findChild<QQuickItem*>("videoFrame");
    ASSERT_TRUE(frame);
    const QRect area = frame->mapRectToScene(frame->boundingRect()).toAlignedRect();
    QImage shown;
    const bool drawn = QTest::qWaitFor(
        [&] {
            shown = window.grabWindow();
            return meanLuma(shown, area) > kBlack;
        },
        10'000);
    saveShot(shown);
    ASSERT_TRUE(decoded) << "no catch-up picture within a minute; mode " << live.mode().toStdString()
                         << ", error " << live.archiveError().toString().toStdString();
    EXPECT_TRUE(drawn) << "the video area stays black";
    EXPECT_EQ(live.archiveEvent().toMap()["title"].toString().toStdString(), programme.title);
    const std::vector<std::string> lines = trace.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("OPEN ") && line.find("/timeshift/") != std::string::npos;
    })) << "no timeshift address was opened";
    for (const std::string& line : trace.lines()) {
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kUsername)) << line;
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kPassword)) << line;
    }

    // Leaving the full-window player goes back to the channel's live stream.
    model.closeFullscreen();
    EXPECT_EQ(live.mode(), "live");
    EXPECT_EQ(live.channel()["id"].toString().toStdString(), channel.id);
    model.endPlayback();
}

} // namespace
} // namespace ondrel::test
