/*
 * Checks how the address of the speed test server is put together from preferences. read() takes
 * scheme, host and port and tidies them, and the other methods derive from these the port to
 * connect to, the base URL and the host name to look up. Unusable settings fall back to defaults
 * instead of failing; only a missing host leaves the endpoint unconfigured.
 */
#include "core/health/speed/SpeedTestEndpoint.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(SpeedTestEndpoint, EmptyByDefault) {
    MemoryPreferences prefs;
    const SpeedTestEndpoint endpoint = SpeedTestEndpoint::read(prefs);
    EXPECT_FALSE(endpoint.configured());
    EXPECT_EQ(endpoint.baseUrl(), std::nullopt);
    // A port is given even without a host: the scheme falls back to https, and the port follows
    // it.
    EXPECT_EQ(endpoint.connectPort(), 443);
}

TEST(SpeedTestEndpoint, ReadsTheThreeSettings) {
    MemoryPreferences prefs;
    // Blanks around the values are cut and the scheme is put in lower case. The port may be stored
    // as text, as here, or as a number, as in the next test.
    prefs.set(SpeedTestEndpoint::SCHEME_KEY, std::string(" HTTP "));
    prefs.set(SpeedTestEndpoint::HOST_KEY, std::string(" 127.0.0.1 "));
    prefs.set(SpeedTestEndpoint::PORT_KEY, std::string("8080"));
    const SpeedTestEndpoint endpoint = SpeedTestEndpoint::read(prefs);
    EXPECT_TRUE(endpoint.configured());
    EXPECT_EQ(endpoint.host, "127.0.0.1");
    EXPECT_EQ(endpoint.connectPort(), 8080);
    EXPECT_EQ(endpoint.baseUrl(), "http://127.0.0.1:8080");
}

// An unknown or blank scheme becomes https, and a port of 0 or 70000 counts as not set. A port
// taken from the scheme is left out of the URL; the configured 8443 is written.
TEST(SpeedTestEndpoint, PortFallsBackToTheScheme) {
    const struct {
        const char* scheme;
        std::optional<int64_t> port;
        int connectPort;
        const char* url;
    } cases[] = {
        {"", std::nullopt, 443, "https://speed.example"},
        {"https", std::nullopt, 443, "https://speed.example"},
        {"http", std::nullopt, 80, "http://speed.example"},
        {"ftp", std::nullopt, 443, "https://speed.example"},
        {"https", 0, 443, "https://speed.example"},
        {"https", 70000, 443, "https://speed.example"},
        {"https", 8443, 8443, "https://speed.example:8443"},
    };
    for (const auto& c : cases) {
        MemoryPreferences prefs;
        prefs.set(SpeedTestEndpoint::SCHEME_KEY, std::string(c.scheme));
        prefs.set(SpeedTestEndpoint::HOST_KEY, std::string("speed.example"));
        if (c.port) prefs.set(SpeedTestEndpoint::PORT_KEY, *c.port);
        const SpeedTestEndpoint endpoint = SpeedTestEndpoint::read(prefs);
        EXPECT_EQ(endpoint.connectPort(), c.connectPort) << c.scheme;
        EXPECT_EQ(endpoint.baseUrl(), c.url) << c.scheme;
    }
}

TEST(SpeedTestEndpoint, Ipv6HostsInBrackets) {
    SpeedTestEndpoint endpoint{"https", "::1", 8443};
    EXPECT_EQ(endpoint.baseUrl(), "https://[::1]:8443");
    EXPECT_EQ(endpoint.lookupHost(), "::1");
    // Brackets already present are not doubled in the URL, and they are removed for the lookup.
    endpoint.host = "[::1]";
    EXPECT_EQ(endpoint.baseUrl(), "https://[::1]:8443");
    EXPECT_EQ(endpoint.lookupHost(), "::1");
}
