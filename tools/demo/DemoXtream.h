#pragma once

#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoXtreamAnswers.h"
#include "tests/support/HttpTestServer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ondrel::demo {

// The demo's Xtream server: the player API actions of the sync, the details and the guide
// listings, the XMLTV guide with its validators, the live, film, series and timeshift stream
// paths, and the pictures the catalog names. One account: user "demo", password "demo".
class DemoXtream {
public:
    static constexpr const char* kUsername = "demo";
    static constexpr const char* kPassword = "demo";

    // Port 0 takes a free one.
    DemoXtream(const DemoCatalog& catalog, const DemoGuide& guide, const DemoMedia& media, uint16_t port);

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // The account as a panel hands it out: the server's playlist download link.
    std::string accountUrl() const;
    test::HttpTestServer& server() { return server_; }

private:
    bool authorised(const std::string& username, const std::string& password) const;
    test::TestResponse api(const test::RecordedRequest& request) const;
    test::TestResponse guide(const test::RecordedRequest& request) const;
    test::TestResponse path(const test::RecordedRequest& request) const;

    const DemoCatalog& catalog_;
    const DemoGuide& guide_;
    const DemoMedia& media_;
    std::unique_ptr<DemoXtreamAnswers> answers_;
    test::HttpTestServer server_; // last, so it stops before the rest goes
};

} // namespace ondrel::demo
