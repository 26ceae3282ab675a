#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "app/engine/VideoView.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

class LumaTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);
    AutoEngine engine{*controller, clock, timers};

    void playFilm() {
        test::serveWithRanges(server, "/movie/u/p/1.ts", test::testMedia("long.ts"));
        engine.open(StreamItem{"1", "Film", "Film", StreamItem::Kind::movie, server.url("/movie/u/p/1.ts"),
                               std::nullopt, std::nullopt});
        ASSERT_TRUE(waitUntil([&] { return playing() && !controller->view().latestFrame().image.isNull(); }));
    }
    bool playing() const { return controller->hasVideoOutput() && controller->isPlaying(); }
    // The answer to the last request of that size comes back to the main thread.
    bool answered(QSize size) const {
        return waitUntil([&] { return controller->view().snapshotReady(size); });
    }
};

TEST_F(LumaTest, NothingWithoutVideo) {
    EXPECT_EQ(engine.sampleLuma(32, 18), std::nullopt);
}

TEST_F(LumaTest, EachCallReturnsThePictureThePreviousCallTook) {
    playFilm();
    EXPECT_EQ(engine.sampleLuma(32, 18), std::nullopt); // nothing was taken before
    clock.advance(600);
    ASSERT_TRUE(answered(QSize(32, 18)));
    const auto picture = engine.sampleLuma(32, 18);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), 576u);
    const auto [darkest, brightest] = std::minmax_element(picture->begin(), picture->end());
    EXPECT_GT(*brightest - *darkest, 50) << "the test picture has bright and dark bars";

    // Within half a second the same size gets the same answer; another size asks anew.
    clock.advance(100);
    EXPECT_EQ(engine.sampleLuma(32, 18), picture);
    EXPECT_EQ(engine.sampleLuma(16, 9), std::nullopt);
    ASSERT_TRUE(answered(QSize(32, 18)));
    const auto again = engine.sampleLuma(32, 18);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), 576u);

    const QImage grey(picture->data(), 32, 18, 32, QImage::Format_Grayscale8);
    test::saveScreen(grey.scaled(320, 180, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST_F(LumaTest, PausedPlayerGivesNothingThenThePictureFromBeforeThePause) {
    playFilm();
    engine.sampleLuma(32, 18);
    clock.advance(600);
    ASSERT_TRUE(answered(QSize(32, 18)));
    ASSERT_TRUE(engine.sampleLuma(32, 18));

    engine.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return !controller->isPlaying(); }));
    EXPECT_EQ(engine.sampleLuma(32, 18), std::nullopt);
    // The cleared answer is not handed out again from the cache.
    engine.setPaused(false);
    ASSERT_TRUE(waitUntil([&] { return playing(); }));
    EXPECT_EQ(engine.sampleLuma(32, 18), std::nullopt);
    clock.advance(600);
    ASSERT_TRUE(answered(QSize(32, 18)));
    EXPECT_TRUE(engine.sampleLuma(32, 18));
}

} // namespace
} // namespace ondrel
