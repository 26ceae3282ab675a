/*
 * Plays a past programme from the demo provider's archive in the real program and follows it to a
 * drawn picture. The guide must have loaded before a programme can be picked; the session then has
 * to reach archive mode, decode a frame and paint it. Afterwards the trace is searched for the
 * opened address and for the account's name and password, and closing the full window must bring
 * the same channel back live.
 */
#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "core/guide/EpgStore.h"
#include "core/session/live/Archive.h"
#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"
#include "tools/demo/DemoXtream.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::test {
namespace {

TEST(DemoCatchUpTest, APastProgrammePlaysToItsFirstPictureAndLeavingTheFullWindowReturnsToLive) {
    DemoApp run;
    ASSERT_TRUE(run.mediaReady()) << "ffmpeg made no live loop in " << ONDREL_DEMO_MEDIA;
    ASSERT_TRUE(run.app().show());
    AppModel& model = run.model();
    TraceCapture& trace = run.trace();
    ASSERT_TRUE(model.player()) << "libVLC could not be started";
    // A failed phase ends the wait early instead of using up the two minutes. The guide comes
    // first because replayable() searches its past programmes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return trace.hasPrefix("EPG sonuc=") || model.phase() == "failed"; }, 120'000))
        << "no guide within two minutes; phase=" << model.phase().toStdString();
    const std::optional<std::pair<Channel, EpgEvent>> chosen = run.replayable();
    ASSERT_TRUE(chosen) << "the demo guide has no replayable programme";
    // These names refer into chosen, which therefore has to stay alive for the rest of the test.
    const auto& [channel, programme] = *chosen;

    LiveSessionObject& live = *model.live();
    model.parts().playback().playCatchUp(channel, programme);
    ASSERT_TRUE(live.active());
    EXPECT_TRUE(model.fullscreen());
    const VideoView& view = model.player()->view();
    // The result is only stored here and asserted after the grab, so that a run without a picture
    // still saves a screenshot.
    const bool decoded = QTest::qWaitFor(
        [&] {
            return live.mode() == "archive" && !live.archiveLoading() && model.player()->hasMedia() &&
                   !view.latestFrame().image.isNull() && trace.hasPrefix("VIDEO ");
        },
        60'000);
    bool drawn = false;
    const QImage shown = run.grabPicture(drawn);
    saveShot(shown);
    ASSERT_TRUE(decoded) << "no catch-up picture within a minute; mode " << live.mode().toStdString()
                         << ", error " << live.archiveError().toString().toStdString();
    EXPECT_TRUE(drawn) << "the video area stays black";
    EXPECT_EQ(live.archiveEvent().toMap()["title"].toString().toStdString(), programme.title);
    const std::vector<std::string> lines = trace.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("OPEN ") && line.find("/timeshift/") != std::string::npos;
    })) << "no timeshift address was opened";
    // An archive address has been opened by now, so the trace covers the request that needs the
    // account.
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
