#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/AutoEngine.h"
#include "app/engine/PlayerController.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vlc/vlc.h>

// The player's stops and changes of media on their own thread, over the real libVLC.
namespace ondrel {
namespace {

using test::waitUntil;

class HandOffTest : public ::testing::Test {
protected:
    test::HttpTestServer server;
    MemoryPreferences preferences;
    test::ManualClock clock;
    test::ManualTimerSource timers;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);

    static StreamItem item(const std::string& url) {
        return StreamItem{"1", "Kanal Eins", "Live", StreamItem::Kind::live, url, std::nullopt, std::nullopt};
    }
    std::string served(const std::string& path, const std::string& media) {
        test::serveWithRanges(server, path, test::testMedia(media));
        return server.url(path);
    }
    // A server that answers nothing after its headers: the player stays opening.
    std::string stalled() {
        test::TestResponse response;
        response.stallAfterHeaders = true;
        server.serve("/stall.ts", response);
        return server.url("/stall.ts");
    }
    // Waits, without running the main loop, until the player itself has ended or failed: its
    // report is then posted to the main thread and not handled yet.
    bool playerFinishes() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;) {
            const libvlc_state_t state = libvlc_media_player_get_state(controller->mp());
            if (state == libvlc_Ended || state == libvlc_Error) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
    }
};

// The end or the error of a media that an open replaced arrives after the open: the new
// session stays opening, with no error counted.
TEST_F(HandOffTest, LateReportsOfTheMediaLeftChangeNothing) {
    server.serve("/gone.ts", test::TestResponse::text("", 404));
    struct Case {
        std::string name;
        std::string url;
    };
    // A short stream ends (or fails once its reconnection finds nothing more); a refused one fails.
    const std::vector<Case> cases{
        {"end", served("/live/u/p/2.ts", "video.ts")},
        {"error", server.url("/gone.ts")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoEngine engine(*controller, clock, timers);
        engine.open(item(c.url));
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
        ASSERT_TRUE(playerFinishes());

        engine.open(item(stalled()));
        // The report waiting from before the open is handled before the hand-off settles.
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
        QCoreApplication::processEvents();
        // The stalled stream itself may have come as far as buffering.
        const PlaybackState::Kind kind = engine.state().kind();
        EXPECT_TRUE(kind == PlaybackState::Kind::opening || kind == PlaybackState::Kind::buffering)
            << static_cast<int>(kind);
        EXPECT_EQ(engine.errorSeq(), 0);
        EXPECT_TRUE(controller->state() == PlayerController::State::opening ||
                    controller->state() == PlayerController::State::buffering)
            << PlayerController::rawText(controller->state()).toStdString();
        engine.stop();
        ASSERT_TRUE(waitUntil([&] { return !controller->handingOff(); }));
    }
}

// While a stop or an open still runs on the hand-off thread, the program quits: the thread
// finishes, the player stops, and nothing reaches the controller after it is gone.
TEST_F(HandOffTest, QuittingWithAHandOffInFlightEndsCleanly) {
    const std::string stream = served("/live/u/p/5.ts", "long.ts");
    for (const bool stopLast : {true, false}) {
        SCOPED_TRACE(stopLast ? "stop in flight" : "open in flight");
        auto quitting = test::makeController(preferences, clock);
        {
            AutoEngine engine(*quitting, clock, timers);
            engine.open(item(stream));
            ASSERT_TRUE(waitUntil([&] { return quitting->isPlaying(); }));
            if (stopLast) {
                engine.stop();
            } else {
                engine.open(item(stream));
            }
            EXPECT_TRUE(quitting->handingOff());
        }
        quitting.reset();
        // Whatever the player posted on its way out is dropped with the controller.
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace ondrel
