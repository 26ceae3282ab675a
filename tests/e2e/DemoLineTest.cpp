/*
 * Checks the demo's measuring line over HTTP, with the player's own client. One test lets the demo
 * write its addresses into fresh preferences, reads them back through the player's endpoint
 * readers and fetches what they lead to. The other sends pace orders to both servers and compares
 * the status, the echoed pace and the pace the line then holds.
 */
#include "tools/demo/DemoLine.h"

#include "core/health/connectivity/AuditEndpoint.h"
#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/net/Http.h"
#include "core/prefs/Preferences.h"
#include "core/sources/panel/PanelClient.h"
#include "tools/demo/DemoServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ondrel::test {
namespace {

class DemoLineTest : public ::testing::Test {
protected:
    net::HttpResponse get(const std::string& url,
                          std::vector<std::pair<std::string, std::string>> headers = {}) {
        net::HttpRequest request;
        request.url = url;
        request.headers = std::move(headers);
        // Refusals are part of what is tested, so a 400 or 403 has to come back as a response with
        // its status.
        request.requireSuccess = false;
        return http.fetch(request);
    }

    const net::HttpClient http;
    // Built anew with the fixture for each test, which the exact request counts below rely on.
    demo::DemoServices demo{demo::DemoServices::Options{}};
};

// The player's own readers of the settings find both services where the demo points them.
TEST_F(DemoLineTest, ThePointedPreferencesLeadThePlayersMeasurementsToTheDemo) {
    MemoryPreferences prefs;
    demo.pointPlayer(prefs);
    EXPECT_EQ(prefs.text(PanelClient::kBaseUrlKey), demo.panelUrl());
    const SpeedTestEndpoint speed = SpeedTestEndpoint::read(prefs);
    EXPECT_EQ(speed.effectiveScheme(), "http");
    EXPECT_EQ(speed.connectPort(), demo.line().speedTestPort());

    const auto check = get(SpeedProbe::url(speed, SpeedProbe::URL_CHECK));
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body.size(), 1000u);
    const auto audit = get(ConnectivityAudit::secondaryUrl(AuditEndpoint::read(prefs)));
    EXPECT_EQ(audit.status, 204);
    EXPECT_EQ(demo.line().auditRequests(), 1u);
    EXPECT_EQ(demo.line().speedTestRequests("/__down"), 1u);
}

TEST_F(DemoLineTest, ControlRequestsSetThePaceAndRefuseOthers) {
    struct Case {
        std::string pace;
        int status;
        double mbpsAfter;
    };
    // The order of the rows matters: a refused order must leave the pace of the last accepted one.
    // The five refused rows follow "normal" and so expect kNormalMbps; placed after "1000" they
    // would have to expect 1000.
    const Case cases[] = {
        {"slow", 200, demo::DemoLine::kSlowMbps},
        {"12.5", 200, 12.5},
        {"normal", 200, demo::DemoLine::kNormalMbps},
        {"0", 400, demo::DemoLine::kNormalMbps},
        {"-3", 400, demo::DemoLine::kNormalMbps},
        {"1001", 400, demo::DemoLine::kNormalMbps},
        {"fast", 400, demo::DemoLine::kNormalMbps},
        {"", 400, demo::DemoLine::kNormalMbps},
        {"1000", 200, 1000},
    };
    // Either server's address takes the order.
    const std::string bases[] = {demo.xtream().baseUrl(), demo.m3u().baseUrl()};
    for (const std::string& base : bases) {
        for (const Case& c : cases) {
            const auto answer = get(base + std::string(demo::kLinePath) + "?pace=" + c.pace);
            EXPECT_EQ(answer.status, c.status) << c.pace << " " << answer.body;
            // An order that was taken echoes the pace it set.
            const double echoed =
                c.status == 200 ? nlohmann::json::parse(answer.body).value("mbps", 0.0) : c.mbpsAfter;
            // For a refused order this compares the expected value with itself; the check of the
            // line's own pace below is the one that counts there.
            EXPECT_EQ(echoed, c.mbpsAfter) << c.pace;
            EXPECT_EQ(demo.line().mbps(), c.mbpsAfter) << c.pace;
        }
        // The last row leaves the line at 1000, while the checks after the loops expect the normal
        // pace.
        demo.line().setMbps(demo::DemoLine::kNormalMbps);
    }
    EXPECT_EQ(get(bases[0] + std::string(demo::kLinePath)).status, 400);
    // A web page may not slow the line.
    EXPECT_EQ(get(bases[0] + std::string(demo::kLinePath) + "?pace=slow", {{"Origin", "http://demo.example"}})
                  .status,
              403);
    EXPECT_EQ(demo.line().mbps(), demo::DemoLine::kNormalMbps);
}

} // namespace
} // namespace ondrel::test
