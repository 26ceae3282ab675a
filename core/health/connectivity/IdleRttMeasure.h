#pragma once

#include "core/health/connectivity/IdleRttStore.h"
#include "core/health/connectivity/TcpConnectTimer.h"
#include "core/health/speed/SpeedTestEndpoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// The idle connect time of the current network, taken by the settings' speed page before it
// downloads: five timed connections to the speed-test service, the typical one kept. Blocks for
// up to six time-outs; run it on a worker.
struct IdleRttMeasure {
    static constexpr int ATTEMPTS = 5;
    static constexpr size_t MIN_REPLIES = 3;
    static constexpr int32_t TIMEOUT_MS = 3000;

    enum class Status {
        NOT_CONFIGURED, // no speed-test host: nothing was sent
        UNRESOLVED,     // the host has no address
        TOO_FEW,        // fewer than three connections succeeded
        MEASURED,
    };

    struct Answer {
        Status status = Status::NOT_CONFIGURED;
        std::optional<int64_t> ms;
        size_t replies = 0;
        std::vector<int64_t> samples{}; // the successful connect times in ms, in order
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    struct Network {
        TcpConnectTimer::ResolveFn resolve;
        TcpConnectTimer::ConnectFn connectMs;
    };

    // The real resolver and connect timer.
    static Network tcp();

    static Answer measure(const SpeedTestEndpoint& endpoint, const Network& network,
                          int32_t timeoutMs = TIMEOUT_MS);
    // measure(), then the figure recorded under the network key when there is one.
    static Answer measureAndRecord(IdleRttStore& store, const std::optional<std::string>& netKey,
                                   const SpeedTestEndpoint& endpoint, const Network& network,
                                   int32_t timeoutMs = TIMEOUT_MS);

    // The successful times sorted, the one at index count / 2 (the upper middle for an even
    // count); none with fewer than three.
    static std::optional<int64_t> typical(std::vector<int64_t> times);
};

} // namespace ondrel
