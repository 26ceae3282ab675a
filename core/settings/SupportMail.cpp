/*
 * Composes the text of a support mail and packs it into a mailto address. The body is built as
 * plain text and is encoded only when the address is assembled, so it must not be passed in
 * already encoded.
 */
#include "core/settings/SupportMail.h"

namespace ondrel::SupportMail {

std::string body(const std::optional<std::string>& intro, const Facts& facts) {
    std::string out;
    if (intro) out += *intro + "\n";
    out += "Ger\u00e4te-ID: " + facts.deviceId + "\n";
    out += "App: Ondrel Player " + facts.version + " (" + facts.variant + ")\n";
    out += facts.system;
    return out;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte above 0x7F could be negative and give a negative index into
        // kHex. A line feed, 0x0A, splits into 0 and 10 and becomes "%0A".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

std::string address(std::string_view recipient, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(recipient) + "?subject=" + percentEncoded(subject) +
           "&body=" + percentEncoded(body);
}

} // namespace ondrel::SupportMail
