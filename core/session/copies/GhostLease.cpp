/*
 * Reduces a stream address to a key of host, port and account, and uses it to tell whether a
 * refusal would follow the player to another copy. `providerKey` checks the address, then builds
 * the key; the comparisons treat an address without a key as matching nothing. The two decisions
 * on waiting combine this with the time window of `GhostRule`.
 */
#include "core/session/copies/GhostLease.h"

#include "core/engine/StreamAddress.h"
#include "core/session/copies/GhostRule.h"
#include "core/text/Ascii.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"

#include <charconv>

namespace ondrel::GhostLease {
namespace {

const text::Regex& longPath() {
    // Built on the first call and kept, so later keys do not compile the pattern again.
    static const text::Regex pattern(XTREAM_LONG);
    return pattern;
}

const text::Regex& shortPath() {
    static const text::Regex pattern(XTREAM_SHORT);
    return pattern;
}

bool validScheme(std::string_view scheme) {
    if (scheme.empty() || !((scheme[0] >= 'a' && scheme[0] <= 'z') || (scheme[0] >= 'A' && scheme[0] <= 'Z')))
        return false;
    for (const char c : scheme)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '-' || c == '.'))
            return false;
    return true;
}

// Spaces and control characters never stand in an address unescaped.
bool plainText(std::string_view url) {
    // Without the cast, bytes above 0x7F would be negative where `char` is signed and pass for
    // control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

std::optional<int> defaultPort(std::string_view scheme) {
    if (text::equalsIgnoringAsciiCase(scheme, "https")) return 443;
    if (text::equalsIgnoringAsciiCase(scheme, "http")) return 80;
    return std::nullopt;
}

std::string account(std::string_view path) {
    // The long form goes first: in "/live/bob/12.ts" the short one would take "live" for the
    // account. A path that fits neither gives an empty account.
    for (const text::Regex* pattern : {&longPath(), &shortPath()})
        if (const std::optional<text::RegexMatch> m = pattern->firstMatch(path))
            if (m->groups.size() > 1 && m->groups[1]) return *m->groups[1];
    return {};
}

} // namespace

std::optional<std::string> providerKey(std::optional<std::string_view> url) {
    if (!url) return std::nullopt;
    const std::string_view text = text::trimWhitespace(*url);
    if (text.empty() || !plainText(text)) return std::nullopt;
    const StreamAddress::Parts parts = StreamAddress::parts(text);
    if (!validScheme(parts.scheme) || parts.host.empty()) return std::nullopt;
    std::string key = text::asciiLowered(parts.host);
    if (!parts.port.empty()) {
        int port = 0;
        const auto [end, error] =
            std::from_chars(parts.port.data(), parts.port.data() + parts.port.size(), port);
        // Parsing stops at the first character that is no digit, so "80a" is caught by the end
        // check and a number too large for an int by the error.
        if (error != std::errc() || end != parts.port.data() + parts.port.size() || port < 0)
            return std::nullopt;
        // A scheme without a known default compares unequal to any port and so keeps it. For http,
        // port 80 gives "host|bob" and port 8080 gives "host:8080|bob".
        if (port != defaultPort(parts.scheme)) key += ":" + std::to_string(port);
    }
    return key + "|" + account(parts.path);
}

bool sameAccount(std::optional<std::string_view> a, std::optional<std::string_view> b) {
    const std::optional<std::string> left = providerKey(a);
    // Two missing keys would compare equal, hence the test of `left`.
    return left && left == providerKey(b);
}

bool waitOutInsteadOfHop(std::optional<int> code, std::optional<int64_t> msSince,
                         std::optional<std::string_view> url, const std::vector<std::string>& copies) {
    // Without copies the loop below would find no objection and answer true, so that case is ruled
    // out first.
    if (!GhostRule::isGhost(code, msSince) || copies.empty()) return false;
    const std::optional<std::string> own = providerKey(url);
    if (!own) return false;
    // One copy on another account, or one without a key, is enough to allow the hop.
    for (const std::string& copy : copies)
        if (providerKey(copy) != own) return false;
    return true;
}

bool suppressBreaker(int ghostRetries, std::optional<int> code, std::optional<int64_t> msSinceReopen) {
    return ghostRetries < 2 && GhostRule::isGhost(code, msSinceReopen);
}

} // namespace ondrel::GhostLease
