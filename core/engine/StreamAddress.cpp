#include "core/engine/StreamAddress.h"

#include "core/text/Ascii.h"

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

bool validAuthority(std::string_view authority, bool isFile) {
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() && !isFile) return false;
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
    const std::string_view scheme = text.substr(0, i);

    int hashes = 0;
    for (size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (!allowed(c)) return false;
        if (c == '#' && ++hashes > 1) return false;
        if (c == '%' && (k + 2 >= text.size() || !isHex(text[k + 1]) || !isHex(text[k + 2]))) return false;
    }

    const std::string_view rest = text.substr(i + 1);
    if (!rest.starts_with("//")) return !rest.empty();
    const std::string_view afterSlashes = rest.substr(2);
    const size_t end = afterSlashes.find_first_of("/?#");
    return validAuthority(afterSlashes.substr(0, end), text::equalsIgnoringAsciiCase(scheme, "file"));
}

} // namespace ondrel::StreamAddress
