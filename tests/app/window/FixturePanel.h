#pragma once

#include "tests/app/window/FixtureAccount.h"
#include "tests/support/HttpTestServer.h"
#include "tools/panel/PanelStandin.h"

#include <optional>
#include <string>

namespace ondrel::test {

// The fixture account on an Xtream server with its live section and empty films and series,
// handed out by the web panel to every device as its default playlist "Fixture".
class FixturePanel {
public:
    FixturePanel() {
        server.route("GET", "/player_api.php", [](const RecordedRequest& r) {
            const std::string action = r.queryParam("action").value_or("");
            if (std::optional<TestResponse> answer = fixtureAccountAnswer(action)) return *answer;
            return TestResponse::text("[]");
        });
        panel.assign("*", "*",
                     nlohmann::json::array({{{"name", "Fixture"}, {"url", getPhp()}, {"isDefault", true}}}));
    }
    // The address the web panel hands out for the account.
    std::string getPhp() const { return server.url("/get.php?username=demo&password=s3cret&type=m3u_plus"); }

    HttpTestServer server;
    tools::PanelStandin panel;
};

} // namespace ondrel::test
