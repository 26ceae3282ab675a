#pragma once

#include "tests/support/HttpTestServer.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoFaults.h"
#include "tools/demo/DemoGuide.h"
#include "tools/demo/DemoMedia.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel::demo {

// The demo's M3U host: one playlist of the live channels with catch-up attributes (both the
// template and the append form), some films and the episodes of some series, the guide it
// names, and the streams and pictures its entries point at. Its streams obey the fault switch,
// which the control request sets.
class DemoM3u {
public:
    static constexpr size_t kFilms = 60;
    static constexpr size_t kSeries = 6;

    // Port 0 takes a free one.
    DemoM3u(const DemoCatalog& catalog, const DemoGuide& guide, const DemoMedia& media, DemoFaults& faults,
            uint16_t port);
    ~DemoM3u();
    DemoM3u(const DemoM3u&) = delete;
    DemoM3u& operator=(const DemoM3u&) = delete;

    std::string baseUrl() const;
    std::string playlistUrl() const;
    test::HttpTestServer& server() { return server_; }

    // The playlist text for a host address.
    static std::string playlist(const DemoCatalog& catalog, const std::string& base);

private:
    test::TestResponse path(const test::RecordedRequest& request) const;
    // The answer for a stream of the playlist: "live", "movie" or "series" and its id.
    test::TestResponse stream(std::string_view kind, int64_t id, const test::RecordedRequest& request) const;

    const DemoCatalog& catalog_;
    const DemoGuide& guide_;
    const DemoMedia& media_;
    DemoFaults& faults_;
    std::string playlist_;
    test::HttpTestServer server_; // last, so it stops before the rest goes
};

} // namespace ondrel::demo
