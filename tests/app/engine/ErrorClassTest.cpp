#include "app/engine/AutoEngine.h"

#include "EnginePrinters.h"
#include "EngineTestSupport.h"
#include "app/engine/PlayerController.h"
#include "core/prefs/Preferences.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using test::waitUntil;

// The error class of a failed open comes from the server's answer as the player's log tells
// it. The paths carry other statuses, which the player's log names with the address.
class ErrorClassTest : public ::testing::Test {
protected:
    MemoryPreferences preferences;
    test::ManualClock clock;
    std::unique_ptr<PlayerController> controller = test::makeController(preferences, clock);

    std::optional<ErrorBucket> failedOpen(const std::string& url) {
        AutoEngine engine(*controller, clock);
        engine.open(StreamItem{"1", "Kanal Eins", "Live", StreamItem::Kind::live, url, std::nullopt, std::nullopt});
        EXPECT_TRUE(waitUntil([&] { return engine.errorSeq() > 0; })) << url;
        // Log lines posted with the failure arrive by now; a later one must not change the class.
        waitUntil([] { return false; }, 300);
        engine.vlcStateChanged(PlayerController::VlcState::error);
        const std::optional<ErrorBucket> bucket = engine.errorBucket();
        engine.stop();
        return bucket;
    }
};

TEST_F(ErrorClassTest, RefusalIsTheAnswersStatusNotTheAddresses) {
    test::HttpTestServer server;
    server.serve("/live/u/p/451.ts", test::TestResponse::text("refused", 404));
    server.serve("/live/u/p/502.ts", test::TestResponse::text("refused", 403));
    EXPECT_EQ(failedOpen(server.url("/live/u/p/451.ts")), ErrorBucket::http(404));
    EXPECT_EQ(failedOpen(server.url("/live/u/p/502.ts")), ErrorBucket::http(403));
}

TEST_F(ErrorClassTest, UnreachableServerIsANetworkErrorWhateverItsAddressHolds) {
    std::string url;
    {
        test::HttpTestServer gone;
        url = gone.url("/live/u/p/500.ts");
    }
    EXPECT_EQ(failedOpen(url), ErrorBucket::network());
}

} // namespace
} // namespace ondrel
