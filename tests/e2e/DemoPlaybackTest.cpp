#include "app/engine/VideoView.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoXtream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

TEST(DemoPlaybackTest, PlaysADemoChannelInTheFullWindowPlayerToItsFirstPicture) {
    DemoApp run;
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    ASSERT_TRUE(run.app().show());
    AppModel& model = run.model();
    TraceCapture& trace = run.trace();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    ASSERT_TRUE(run.catalogReady()) << run.phase();

    const demo::DemoChannel& wanted = firstLanguageChannel(run.demo().catalog());
    const std::optional<Channel> found = run.channelNamed(wanted.name);
    ASSERT_TRUE(found) << wanted.name;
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
    bool drawn = false;
    const QImage shown = run.grabPicture(drawn);
    saveShot(shown);
    const QRect area = run.videoArea();
    ASSERT_TRUE(decoded) << "no picture within a minute";
    EXPECT_TRUE(drawn) << "the video area stays black; mean luma " << meanLuma(shown, area);
    EXPECT_GE(area.width() * area.height(), run.window().width() * run.window().height() * 4 / 5)
        << "not the full window";

    // The account's credentials never reach the trace, not even in the opened address.
    EXPECT_TRUE(trace.hasPrefix("OPEN ")) << "no line names the opened address";
    for (const std::string& line : trace.lines()) {
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kUsername)) << line;
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kPassword)) << line;
    }

    model.endPlayback();
    EXPECT_FALSE(live.active());
}

} // namespace
} // namespace ondrel::test
