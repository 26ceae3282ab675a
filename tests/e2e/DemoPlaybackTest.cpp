#include "app/engine/VideoView.h"
#include "app/window/App.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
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

// A channel of the demo catalog that plays the first language's loop, outside the adult group.
const demo::DemoChannel& firstLanguageChannel(const demo::DemoCatalog& catalog) {
    std::set<std::string> adult;
    for (const demo::DemoCategory& category : catalog.liveCategories)
        if (category.adult) adult.insert(category.id);
    for (const demo::DemoChannel& c : catalog.channels)
        if (!c.separator && c.language == 0 && !adult.contains(c.categoryId)) return c;
    throw std::runtime_error("the demo catalog has no channel of the first language");
}

TEST(DemoPlaybackTest, PlaysADemoChannelInTheFullWindowPlayerToItsFirstPicture) {
    TempDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    int argc = 1;
    char name[] = "ondrel-player";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    // The first language's live loop, made with ffmpeg once under the build folder and kept.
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return model.phase() == "ready" && !model.core().loadRunning() && trace.hasPrefix("KATALOG ");
        },
        120'000))
        << "phase=" << model.phase().toStdString() << " " << model.phaseText().toStdString();

    const demo::DemoChannel& wanted = firstLanguageChannel(demo.catalog());
    const std::vector<Channel>& channels = model.state().channels;
    const auto found = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) {
        return !c.isSeparator && c.name == wanted.name;
    });
    ASSERT_NE(found, channels.end()) << wanted.name;
    const Channel chosen = *found;

    LiveSessionObject& live = *model.live();
    EXPECT_FALSE(live.active());
    model.parts().playback().play(chosen);
    model.setFullscreen(true);
    ASSERT_TRUE(live.active());
    EXPECT_EQ(live.channel()["name"].toString().toStdString(), chosen.name);
    EXPECT_TRUE(model.fullscreen());

    // The engine's first decoded picture, then the window once it draws that picture.
    const VideoView& view = model.player()->view();
    const bool decoded =
        QTest::qWaitFor([&] { return live.everPlayed() && !view.latestFrame().image.isNull(); }, 60'000);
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
    ASSERT_TRUE(decoded) << "no picture within a minute";
    EXPECT_TRUE(drawn) << "the video area stays black; mean luma " << meanLuma(shown, area);
    EXPECT_GE(area.width() * area.height(), window.width() * window.height() * 4 / 5)
        << "not the full window";

    // The account's credentials never reach the trace, not even in the opened address.
    EXPECT_TRUE(trace.hasPrefix("OPEN ")) << "no line names the opened address";
    for (const std::string& line : trace.lines()) {
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kUsername)) << line;
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kPassword)) << line;
    }

    model.endPlayback();
    EXPECT_FALSE(live.active());
    window.close();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace ondrel::test
