#include "app/settings/SpeedTestRun.h"
#include "tests/e2e/DemoApp.h"
#include "tests/e2e/DemoNetwork.h"
#include "tools/demo/DemoLine.h"

namespace ondrel::test {
namespace {

// The settings' speed test, as its page starts it, measures the demo's line: the connect times
// and the download come from the stand-in, at its pace.
TEST(DemoSpeedPageTest, TheSpeedPageMeasuresTheDemosLine) {
    onWiredNetwork();
    DemoApp run;
    ASSERT_TRUE(run.app().show());
    SpeedTestRun* speed = SpeedTestRun::process();
    ASSERT_NE(speed, nullptr);
    speed->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return speed->ended() && !speed->running(); }, 60'000));
    const SpeedTest::Answer& answer = speed->answer();
    EXPECT_FALSE(answer.notConfigured);
    ASSERT_TRUE(answer.result) << "nothing measured";
    EXPECT_FALSE(answer.result->blocked);
    EXPECT_NEAR(answer.result->mbit, demo::DemoLine::kNormalMbps, demo::DemoLine::kNormalMbps / 5);
    EXPECT_GE(run.demo().line().speedTestRequests("/__down"), 1u);
}

} // namespace
} // namespace ondrel::test
