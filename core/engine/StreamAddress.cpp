/*
 * Checks stream addresses, gives live HLS ones their ".ts" ending and splits an address into its
 * pieces. wellFormed works from the scheme over the single characters to the authority and refuses
 * at the first broken rule. playable and parts do no such checking and take any text. The views
 * that parts returns point into its argument, so that text has to outlive them.
 */
#include "core/engine/StreamAddress.h"

#include "core/net/StreamScheme.h"

#include <algorithm>

namespace ondrel::StreamAddress {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Printable ASCII minus the characters an address never carries unescaped.
bool allowed(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return false;
    default:
        return true;
    }
}

bool validAuthority(std::string_view authority) {
    // The last "@" ends the account part, so an account that itself holds an "@" is cut off whole.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        // A bracket closing at 1 means "[]", a host with nothing in it.
        if (close == std::string_view::npos || close == 1) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            // Only a port may follow the bracket: "[::1]:80" gives the port "80", while "[::1]x"
            // is refused.
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    // An empty port passes, so "host:" is accepted like "host".
    for (char c : port)
        if (!isDigit(c)) return false;
    return true;
}

} // namespace

bool wellFormed(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return false;
    size_t i = 1;
    while (i < text.size() &&
           (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (i >= text.size() || text[i] != ':') return false;
    if (!net::isStreamScheme(text.substr(0, i))) return false;

    int hashes = 0;
    for (size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (!allowed(c)) return false;
        if (c == '#' && ++hashes > 1) return false;
        // The length is tested first, so the two characters after "%" are read only when they
        // exist.
        if (c == '%' && (k + 2 >= text.size() || !isHex(text[k + 1]) || !isHex(text[k + 2]))) return false;
    }

    const std::string_view rest = text.substr(i + 1);
    // A network address always names its host.
    if (!rest.starts_with("//")) return false;
    const std::string_view afterSlashes = rest.substr(2);
    const size_t end = afterSlashes.find_first_of("/?#");
    // Without a "/", "?" or "#" the end is npos, and substr then takes all the rest as the
    // authority.
    return validAuthority(afterSlashes.substr(0, end));
}

std::string playable(std::string_view url) {
    constexpr std::string_view hls = ".m3u8";
    // Both tests are exact and case-sensitive, on the whole text: a query after ".m3u8"
    // keeps the address as it is.
    if (url.find("/live/") == std::string_view::npos || !url.ends_with(hls)) return std::string(url);
    std::string rewritten(url.substr(0, url.size() - hls.size()));
    rewritten += ".ts";
    return rewritten;
}

Parts parts(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    Parts out;
    out.scheme = url.substr(0, schemeEnd);
    const size_t from = schemeEnd + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", from), url.size());
    std::string_view authority = url.substr(from, authorityEnd - from);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // For a bracketed host the search for the port's colon starts at the closing bracket, so the
    // colons inside an IPv6 address are passed over. Without a closing bracket the whole authority
    // becomes the host.
    const size_t close = authority.starts_with('[') ? authority.find(']') : 0;
    const size_t colon =
        close == std::string_view::npos ? std::string_view::npos : authority.find(':', close);
    out.host = authority.substr(0, colon);
    if (colon != std::string_view::npos) out.port = authority.substr(colon + 1);
    if (authorityEnd < url.size() && url[authorityEnd] == '/') {
        const size_t pathEnd = std::min(url.find_first_of("?#", authorityEnd), url.size());
        out.path = url.substr(authorityEnd, pathEnd - authorityEnd);
    }
    return out;
}

} // namespace ondrel::StreamAddress
