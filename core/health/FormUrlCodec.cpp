/*
 * Converts text to and from form-url encoding byte by byte, so a character outside ASCII becomes
 * several escapes. decode reverses encode and checks the UTF-8 once all escapes are resolved; a
 * literal plus sign survives the round trip because encode writes it as %2B.
 */
#include "health/FormUrlCodec.h"

#include <unicode/utf8.h>

namespace ondrel {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '*' || c == '_';
}

bool validUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

} // namespace

std::string FormUrlCodec::encode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a digit index of 0 to 15: 0xC3 becomes %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> FormUrlCodec::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // "%4" has size 2 and fails here at i = 0; "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt; // fewer than two digits follow
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step skips the percent sign.
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    // Checked on the whole result, since one character may span escapes: "%C3%A9" passes, "%C3"
    // alone does not.
    if (!validUtf8(out)) return std::nullopt;
    return out;
}

} // namespace ondrel
