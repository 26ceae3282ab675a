#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Times TCP connection set-ups. Every call blocks for up to its time-out (a name lookup for as
// long as the system resolver takes), so callers run them on worker threads.
namespace ondrel::TcpConnectTimer {

// The two primitives as the tests built on them take them, so that a scripted network can
// stand in.
using ConnectFn =
    std::function<std::optional<int64_t>(const std::string& numericHost, int port, int32_t timeoutMs)>;
using ResolveFn = std::function<std::optional<std::string>(const std::string& host, int64_t timeoutMs)>;

enum class Outcome { CONNECTED, REFUSED, TIMED_OUT, FAILED };

struct Attempt {
    Outcome outcome = Outcome::FAILED;
    std::optional<int64_t> ms; // whole milliseconds, truncated; only when connected
    friend bool operator==(const Attempt&, const Attempt&) = default;
};

// The first address of the host as numeric text (IPv4 dotted or IPv6); none on failure. The
// time-out is not applied: the system resolver keeps its own.
std::optional<std::string> resolve(const std::string& host, int64_t timeoutMs);

// One non-blocking connect to a numeric address (a host name is refused, never looked up),
// waited for at most `timeoutMs`; the socket's pending error decides success.
Attempt attempt(const std::string& numericHost, int port, int32_t timeoutMs);

// The connect time of `attempt`, none for every failure.
std::optional<int64_t> connectMs(const std::string& numericHost, int port, int32_t timeoutMs);

} // namespace ondrel::TcpConnectTimer
