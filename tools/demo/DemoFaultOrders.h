#pragma once

#include "tests/support/HttpTestServer.h"
#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoFaults.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel::demo {

// One order to the fault switch, from the demo's command line or from a control request.
struct FaultOrder {
    int64_t streamId = 0;
    DemoFaults::Kind kind = DemoFaults::Kind::none;
    int64_t delayMs = 0;
};

// The path of the control request: GET /demo/fault?stream=<id>&kind=<kind>[&at=<seconds>].
inline constexpr std::string_view kFaultPath = "/demo/fault";
// The longest delay an order may carry, in seconds.
inline constexpr int64_t kMaxFaultDelaySec = 86'400;

// "<stream id>:<kind>[@<seconds>]", e.g. "1001:close@30"; none when malformed.
std::optional<FaultOrder> parseFaultOrder(std::string_view text);
// Whether the catalog has a stream of that id: a live channel (no separator row), a film or an
// episode.
bool hasStream(const DemoCatalog& catalog, int64_t id);
// Answers a control request: the order set and echoed as JSON, 400 for a malformed one, 404
// for an unknown stream, 403 unless the request is addressed to the loopback host itself and
// comes from no web page.
test::TestResponse faultControl(DemoFaults& faults, const DemoCatalog& catalog,
                                const test::RecordedRequest& request);

} // namespace ondrel::demo
