/*
 * Declares the summary of gateway probes, computed by a stateless evaluate() and returned by
 * value.
 */
#pragma once

#include "core/health/connectivity/GatewayProbeResult.h"

#include <cstdint>
#include <optional>
#include <span>

namespace ondrel {

// Round trips to the local gateway summarised for the connection report.
struct GatewayRtt {
    // Also the cap on each reply time in evaluate().
    static constexpr int64_t TIMEOUT_MS = 500;
    static constexpr int64_t G_P95_OK_MS = 15;
    static constexpr int64_t G_P95_BAD_MS = 30;
    static constexpr double LOSS_BAD = 0.05;

    // When known is false both percentiles are absent; loss is then 0 without probes and 1 when
    // all timed out.
    struct Result {
        bool known = false;
        std::optional<int64_t> p50Ms;
        std::optional<int64_t> p95Ms;
        double loss = 0; // 0..1
        int64_t samples = 0;

        static const Result UNKNOWN;
        friend bool operator==(const Result&, const Result&) = default;
    };

    static Result evaluate(std::span<const GatewayProbeResult> probes);
};

} // namespace ondrel
