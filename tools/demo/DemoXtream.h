#pragma once

#include "tests/support/HttpTestServer.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoFaults.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoMedia.h"
#include "tools/demo/DemoXtreamAnswers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::demo {

// The demo's Xtream server: the player API actions of the sync, the details and the guide
// listings, the XMLTV guide with its validators, the live, film, series and timeshift stream
// paths, and the pictures the catalog names. One account: user "demo", password "demo". Its
// streams obey the fault switch, which the control request sets.
class DemoXtream {
public:
    static constexpr const char* kUsername = "demo";
    static constexpr const char* kPassword = "demo";

    // Port 0 takes a free one.
    DemoXtream(const DemoCatalog& catalog, const DemoGuide& guide, const DemoMedia& media, DemoFaults& faults,
               uint16_t port);
    ~DemoXtream();
    DemoXtream(const DemoXtream&) = delete;
    DemoXtream& operator=(const DemoXtream&) = delete;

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
    // The answer for a stream path of four parts or more ("live", "movie", "series", "timeshift",
    // "hls").
    test::TestResponse stream(const std::vector<std::string>& parts,
                              const test::RecordedRequest& request) const;

    const DemoCatalog& catalog_;
    const DemoGuide& guide_;
    const DemoMedia& media_;
    DemoFaults& faults_;
    std::unique_ptr<DemoXtreamAnswers> answers_;
    test::HttpTestServer server_; // last, so it stops before the rest goes
};

} // namespace ondrel::demo
