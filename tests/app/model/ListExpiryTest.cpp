/*
 * Checks AppModel's listExpiry: the first ask for an XTREAM list returns nothing and sends a
 * request to a loopback provider, and the date can be read once listExpiryChanged has been
 * emitted. Each test sets the provider's reply first, asks, lets answered() turn the event loop,
 * then asks again to read the result.
 */
#include "app/model/AppModel.h"
#include "core/base/Clock.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/qt/OffscreenApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The account page's expiry over the program's model and a provider on the loopback.
class ListExpiryTest : public ::testing::Test {
protected:
    QGuiApplication& app = offscreenApp();
    HttpTestServer provider;
    TempDir home;
    MemoryPreferences prefs;
    Kanit kanit{Kanit::Env{}};
    TraceCapture trace;
    // Declared last, so the model is destroyed before the provider, folder, preferences and kanit
    // it was built with.
    AppModel model{
        {.dataDir = home.path() / "data", .prefs = prefs, .clock = Clock::system(), .kanit = kanit}};

    Playlist xtream(int64_t id, std::string password = "geheim-42") const {
        return {.id = id,
                .name = "X",
                .type = "XTREAM",
                .url = provider.url("/").substr(0, provider.url("/").size() - 1),
                .username = "kunde",
                .password = std::move(password),
                .fromPanel = true};
    }
    // Runs the event loop until the model publishes an answer or the time is up.
    bool answered(int timeoutMs = 10000) {
        bool published = false;
        // Only a signal emitted after this point counts, so call answered() after the asks and
        // before other event processing.
        const auto connection =
            QObject::connect(&model, &AppModel::listExpiryChanged, [&published] { published = true; });
        QElapsedTimer clock;
        clock.start();
        while (!published && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The lambda writes to a local variable, so the connection must not outlive this call.
        QObject::disconnect(connection);
        return published;
    }
};

TEST_F(ListExpiryTest, OneAskPerXtreamListThenTheDate) {
    provider.serve(
        "/player_api.php",
        TestResponse::text(R"({"user_info":{"auth":1,"exp_date":"1800000000"},"server_info":{}})"));
    EXPECT_EQ(model.listExpiry(xtream(5)), std::nullopt);
    // The event loop has not run yet, so the first ask is still open; this one must not send a
    // second request.
    EXPECT_EQ(model.listExpiry(xtream(5)), std::nullopt);
    ASSERT_TRUE(answered());
    // exp_date is in seconds and the answer in milliseconds: 1800000000 becomes 1800000000000.
    EXPECT_EQ(model.listExpiry(xtream(5)), int64_t{1'800'000'000'000});
    EXPECT_EQ(provider.requestCount("/player_api.php"), 1u);
}

TEST_F(ListExpiryTest, M3uListsAreNotAskedAndAFailedAskLeavesNoTraceOfThePassword) {
    // The provider refuses one account and knows the other.
    provider.route("GET", "/player_api.php", [](const RecordedRequest& request) {
        // List 6 uses the default password and gets a 500; list 7 uses "offen" and gets the date.
        if (request.queryParam("password") == "geheim-42") return TestResponse::text("nope", 500);
        return TestResponse::text(R"({"user_info":{"auth":1,"exp_date":"1800000000"},"server_info":{}})");
    });
    const Playlist m3u{
        .id = 1, .name = "M", .type = "M3U", .url = provider.url("/list.m3u"), .fromPanel = true};
    EXPECT_EQ(model.listExpiry(m3u), std::nullopt);
    EXPECT_EQ(model.listExpiry(xtream(6)), std::nullopt);
    // The asks run one after the other: once the second is answered, the first is over.
    EXPECT_EQ(model.listExpiry(xtream(7, "offen")), std::nullopt);
    ASSERT_TRUE(answered());
    EXPECT_EQ(model.listExpiry(xtream(7, "offen")), int64_t{1'800'000'000'000});
    EXPECT_EQ(model.listExpiry(xtream(6)), std::nullopt);
    EXPECT_EQ(model.listExpiry(m3u), std::nullopt);
    EXPECT_EQ(provider.requestCount("/player_api.php"), 2u) << "a failed ask is not repeated in the run";
    EXPECT_EQ(provider.requestCount("/list.m3u"), 0u);
    // The password travels as a query parameter, so a trace line quoting the request's URL would
    // show it.
    for (const std::string& line : trace.lines())
        EXPECT_EQ(line.find("geheim-42"), std::string::npos) << line;
}

} // namespace
} // namespace ondrel::test
