#pragma once

#include "tests/support/HttpTestServer.h"
#include "tests/support/SpeedTestStandin.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel::demo {

// The viewer's line as the demo plays it: a speed-test service, whose download runs at the pace
// set here, and a connectivity check host, both on 127.0.0.1. Pointed at them, the player's
// measurements (its speed page, the verdict at a stall, the background test, the connection
// report's second test) run without leaving the machine.
class DemoLine {
public:
    // The usual pace, well above the demo streams' rate.
    static constexpr double kNormalMbps = 50.0;
    // A line below the demo streams' rate: stalls are the line's fault.
    static constexpr double kSlowMbps = 0.3;
    // The fastest pace an order may set.
    static constexpr double kMaxMbps = 1000.0;

    explicit DemoLine(double mbps = kNormalMbps);
    DemoLine(const DemoLine&) = delete;
    DemoLine& operator=(const DemoLine&) = delete;

    // "normal", "slow" or a figure in Mbit/s above 0 up to kMaxMbps; none for other texts.
    static std::optional<double> paceOf(std::string_view text);

    // Told of every change of pace in a line, e.g. "line       0.3 Mbit/s".
    void setReport(std::function<void(const std::string&)> report);
    // Downloads that start from now on run at this pace.
    void setMbps(double mbps);
    double mbps() const;

    uint16_t speedTestPort() const { return speedTest_.port(); }
    uint16_t auditPort() const { return audit_.port(); }
    // Requests the speed-test service has answered on that path ("/__down" or "/generate_204").
    size_t speedTestRequests(std::string_view path) const { return speedTest_.requestCount(path); }
    size_t auditRequests() const { return audit_.requestCount(test::SpeedTestStandin::CHECK_PATH); }

private:
    test::SpeedTestStandin speedTest_;
    test::SpeedTestStandin audit_;
    mutable std::mutex mutex_;
    double mbps_;
    std::function<void(const std::string&)> report_;
};

// The path of the control request: GET /demo/line?pace=normal|slow|<Mbit/s>.
inline constexpr std::string_view kLinePath = "/demo/line";

// Answers a control request: the pace set and echoed as JSON, 400 for a malformed one, 403
// unless the request is addressed to the loopback host itself and comes from no web page.
test::TestResponse lineControl(DemoLine& line, const test::RecordedRequest& request);

} // namespace ondrel::demo
