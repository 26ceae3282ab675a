#include "core/net/HttpDate.h"
#include "core/sources/xtream/XtreamClient.h"
#include "core/text/Utf.h"

#include <cmath>
#include <memory>
#include <unicode/unistr.h>

namespace ondrel {

namespace {

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard base64 with characters outside the alphabet skipped; absent when the alphabet
// characters and padding do not form whole groups or data follows the padding.
std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    size_t count = 0;
    size_t padding = 0;
    for (unsigned char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0) continue;
        if (padding > 0) return std::nullopt;
        ++count;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if (padding > 2 || (count + padding) % 4 != 0 || count % 4 == 1) return std::nullopt;
    return out;
}

} // namespace

std::string XtreamClient::b64(std::string_view text) {
    std::string trimmed = text::trim(text);
    if (trimmed.empty()) return "";
    auto decoded = decodeBase64(text);
    // A text that yields no bytes at all was not base64 (a title of only non-Latin letters
    // would otherwise vanish).
    if (decoded && !decoded->empty() && text::isValidUtf8(*decoded)) return text::trim(*decoded);
    return trimmed;
}

std::optional<int64_t> XtreamClient::parseHttpDate(std::string_view text) {
    return net::parseHttpDate(text);
}

} // namespace ondrel
