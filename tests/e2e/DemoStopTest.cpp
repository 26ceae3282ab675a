#include "tests/e2e/DemoApp.h"
#include "tests/support/qt/ScreenShot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

// The provider stops while a channel plays: the stall is diagnosed, the watchdog reopens with
// growing waits, each traced, and after the sixth retry the session says nobody answers.
TEST(DemoStopTest, AStoppedProviderIsRetriedWithBackOffUntilNoAnswer) {
    DemoApp run;
    std::string why;
    const std::optional<Channel> found = run.readyWithFirstLanguageChannel(why);
    ASSERT_TRUE(found) << why;
    AppModel& model = run.model();
    TraceCapture& trace = run.trace();
    LiveSessionObject& live = *model.live();
    model.parts().playback().play(*found);
    model.setFullscreen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.everPlayed(); }, 60'000)) << "no picture within a minute";

    run.stopDemo();
    const bool gaveUp = QTest::qWaitFor([&] { return live.noAnswer(); }, 120'000);
    saveShot(run.window().grabWindow());
    ASSERT_TRUE(gaveUp) << "still retrying after two minutes";
    EXPECT_GE(trace.countPrefix("OndrelPlayer RET "), 6u);
    // The frozen stream was diagnosed as a stall before the reopens.
    EXPECT_TRUE(trace.hasPrefix("OndrelPlayer K-105: "));
    model.endPlayback();
}

} // namespace
} // namespace ondrel::test
