/*
 * Turns address parts into escaped text and back, byte by byte. The two encoders differ in what
 * they leave alone: the form one lists the bytes it keeps, the path one lists the bytes it
 * escapes. Of the decoders, formDecoded() refuses broken input, while percentDecoded() never fails
 * and doesn't check its result for UTF-8.
 */
#include "core/net/UrlCoding.h"

#include "core/base/Hex.h"
#include "core/text/Utf.h"

namespace ondrel::net {

namespace {

void appendEscape(std::string& out, unsigned char c) {
    out += '%';
    appendHexByte(out, c, HexCase::upper);
}

// A "+" is not kept, so it becomes %2B and can't be mistaken for the "+" that stands for a space.
bool keptInForm(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '*' || c == '_';
}

// Since "%" is escaped too, text that already holds escapes is encoded again: "%20" becomes
// "%2520".
bool breaksPathSegment(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '%' || c == '/' || c == '<' || c == '>' ||
           c == '?' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '`' || c == '{' || c == '|' ||
           c == '}';
}

} // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (keptInForm(c))
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            appendEscape(out, c);
    }
    return out;
}

std::optional<std::string> formDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt; // fewer than two digits follow
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c == '+' ? ' ' : c;
        }
    }
    // Checked on the whole result, as one character may be spread over several escapes: "%C3%A9"
    // is valid while "%C3" alone is not.
    if (!text::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string pathSegmentEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (breaksPathSegment(c))
            appendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            // Skips both digits, so decoded output is never read again: "%2541" gives "%41", not
            // "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace ondrel::net
