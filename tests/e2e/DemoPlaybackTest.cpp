/*
 * Plays one demo channel from start to stop in the full app and follows the picture twice: first
 * as a decoded frame in the player's view, then as pixels in a grab of the window. A trace capture
 * collects lines along the way, and these are searched for the account's name and password before
 * playback ends.
 */
#include "app/engine/PlayerController.h"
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
    std::string why;
    const std::optional<Channel> found = run.readyWithFirstLanguageChannel(why);
    ASSERT_TRUE(found) << why;
    AppModel& model = run.model();
    TraceCapture& trace = run.trace();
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
    // The result is only stored here and asserted after the screenshot is saved, so a run without
    // a picture still leaves an image to look at.
    const bool decoded =
        QTest::qWaitFor([&] { return live.everPlayed() && !view.latestFrame().image.isNull(); }, 60'000);
    bool drawn = false;
    const QImage shown = run.grabPicture(drawn);
    saveShot(shown);
    const QRect area = run.videoArea();
    ASSERT_TRUE(decoded) << "no picture within a minute";
    EXPECT_TRUE(drawn) << "the video area stays black; mean luma " << meanLuma(shown, area);
    // In a window of 1280 by 760, the area must cover at least 778240 of 972800 pixels.
    EXPECT_GE(area.width() * area.height(), run.window().width() * run.window().height() * 4 / 5)
        << "not the full window";

    // The account's credentials never reach the trace, not even in the opened address.
    EXPECT_TRUE(trace.hasPrefix("OPEN ")) << "no line names the opened address";
    // The check above needs a line in the trace, so an empty capture can't pass by giving this
    // loop nothing to read.
    for (const std::string& line : trace.lines()) {
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kUsername)) << line;
        EXPECT_FALSE(holdsWord(line, demo::DemoXtream::kPassword)) << line;
    }

    model.endPlayback();
    EXPECT_FALSE(live.active());
}

} // namespace
} // namespace ondrel::test
