#pragma once

#include "core/health/connectivity/TcpConnectTimer.h"
#include "core/health/speed/SpeedTestEndpoint.h"
#include "core/reports/report/LoadedLatency.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

// Runs the second test over injected network operations, so that a scripted network can stand
// in. run() blocks for up to 20 rounds of connect, connect and pause: never on the main thread.
class LoadedLatencyProbe {
public:
    using SleepFn = std::function<void(int64_t ms)>;

    // `sleepMs` defaults to blocking the calling thread.
    LoadedLatencyProbe(SpeedTestEndpoint endpoint, TcpConnectTimer::ConnectFn connectMs,
                       TcpConnectTimer::ResolveFn resolve, SleepFn sleepMs = {});

    // Over real sockets and the system resolver; none when no speed-test host is configured.
    static std::optional<LoadedLatencyProbe> tcp(const SpeedTestEndpoint& endpoint);

    // Returns what was gathered when done or cancelled; `cancelled` is asked after the
    // resolution and after each pause.
    LoadedLatency::Result run(const std::optional<std::string>& gatewayHost, std::optional<int64_t> cfIdleMs,
                              const std::function<bool()>& cancelled) const;

    const SpeedTestEndpoint& endpoint() const { return endpoint_; }

private:
    SpeedTestEndpoint endpoint_;
    TcpConnectTimer::ConnectFn connectMs_;
    TcpConnectTimer::ResolveFn resolve_;
    SleepFn sleepMs_;
};

} // namespace ondrel
