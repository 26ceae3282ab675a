/*
 * Turns three stored preferences into the endpoint for speed tests and derives the forms callers
 * need from it. read() normalises the text once, so the other methods compare and join it without
 * trimming again. baseUrl() writes a port only when one was set, while connectPort() fills in the
 * scheme's default.
 */
#include "core/health/speed/SpeedTestEndpoint.h"

#include "core/prefs/Preferences.h"
#include "core/text/Ascii.h"
#include "core/text/Utf.h"

#include <charconv>

namespace ondrel {

namespace {

std::optional<int> portOf(const Preferences& preferences) {
    const auto value = preferences.value(SpeedTestEndpoint::PORT_KEY);
    if (!value) return std::nullopt;
    int64_t port = 0;
    if (const auto* number = std::get_if<int64_t>(&*value)) {
        port = *number;
    } else if (const auto* text = std::get_if<std::string>(&*value)) {
        const std::string trimmed = text::trim(*text);
        const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), port);
        // The whole text must be one number: "443x" stops before the end and counts as absent, as
        // does a value too large for 64 bits.
        if (trimmed.empty() || result.ec != std::errc() || result.ptr != trimmed.data() + trimmed.size())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Checked before the cast, since a 64-bit value such as 4294967739 would not fit an int.
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<int>(port);
}

} // namespace

SpeedTestEndpoint SpeedTestEndpoint::read(const Preferences& preferences) {
    SpeedTestEndpoint endpoint;
    endpoint.scheme = text::asciiLowered(text::trim(preferences.text(SCHEME_KEY).value_or("")));
    endpoint.host = text::trim(preferences.text(HOST_KEY).value_or(""));
    endpoint.port = portOf(preferences);
    return endpoint;
}

std::string SpeedTestEndpoint::effectiveScheme() const {
    return scheme == "http" ? "http" : "https";
}

std::string SpeedTestEndpoint::lookupHost() const {
    // Only a matched pair with something inside is stripped: "[::1]" gives "::1", while "[]"
    // stays.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

int SpeedTestEndpoint::connectPort() const {
    if (port) return *port;
    return effectiveScheme() == "http" ? HTTP_PORT : HTTPS_PORT;
}

std::optional<std::string> SpeedTestEndpoint::baseUrl() const {
    if (!configured()) return std::nullopt;
    // A bare "::1" gets brackets; a host already typed with them is left alone.
    const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    std::string url = effectiveScheme();
    url += "://";
    url += ipv6 ? "[" + host + "]" : host;
    if (port) {
        url += ':';
        url += std::to_string(*port);
    }
    return url;
}

} // namespace ondrel
