#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// One round-trip probe to the local gateway: a reply with its time, or a time-out.
struct GatewayProbeResult {
    std::optional<int64_t> replyMs; // absent for a time-out

    static GatewayProbeResult reply(int64_t ms) { return GatewayProbeResult{ms}; }
    static GatewayProbeResult timeout() { return GatewayProbeResult{}; }
    bool isTimeout() const { return !replyMs; }

    friend bool operator==(const GatewayProbeResult&, const GatewayProbeResult&) = default;
};

} // namespace ondrel
