#pragma once

#include "core/health/connectivity/GatewayRtt.h"
#include "core/health/netpath/ReportTransport.h"
#include "core/health/netpath/WifiSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The report evidence gathered at one stall.
struct StallEvidence {
    std::string networkKey;
    int64_t atMs = 0; // when the stall happened
    ReportTransport transport = ReportTransport::OTHER;
    WifiSnapshot wifi;
    std::optional<GatewayRtt::Result> gateway;
    std::optional<double> deliveryRatio;

    friend bool operator==(const StallEvidence&, const StallEvidence&) = default;
};

} // namespace ondrel
