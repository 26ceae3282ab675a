#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;

// Where the speed-test service lives: scheme, host and port are the user's settings, empty by
// default. Without a host nothing is configured and no test may send anything.
struct SpeedTestEndpoint {
    static constexpr std::string_view SCHEME_KEY = "speed_test_scheme";
    static constexpr std::string_view HOST_KEY = "speed_test_host";
    static constexpr std::string_view PORT_KEY = "speed_test_port";
    static constexpr int HTTPS_PORT = 443;
    static constexpr int HTTP_PORT = 80;

    std::string scheme;      // "https" or "http"; empty means "https"
    std::string host;        // a name or a numeric address; empty means not configured
    std::optional<int> port; // absent: the scheme's port

    // The three settings, trimmed; a port outside 1..65535 or not a number counts as absent.
    static SpeedTestEndpoint read(const Preferences& preferences);

    bool configured() const { return !host.empty(); }
    // "http" only when set so; every other value is the service's HTTPS.
    std::string effectiveScheme() const;
    // The host as the resolver takes it: an IPv6 address without its brackets.
    std::string lookupHost() const;
    // The port that connections are timed against.
    int connectPort() const;
    // "<scheme>://<host>[:<port>]" with IPv6 hosts in brackets; none when not configured.
    std::optional<std::string> baseUrl() const;

    friend bool operator==(const SpeedTestEndpoint&, const SpeedTestEndpoint&) = default;
};

} // namespace ondrel
