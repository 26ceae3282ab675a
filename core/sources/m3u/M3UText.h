#pragma once

#include "core/text/Trim.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Byte-level text helpers of the M3U parser. Playlists are large, so the parser works on
// UTF-8 bytes and decodes only where a rule looks at characters; every text it is given has
// passed m3uValidUtf8 first.
namespace ondrel::m3u {

// nextScalar for a lead byte of 0x80 and above.
char32_t nextScalarMultiByte(std::string_view text, size_t& i);

// Decodes the scalar at i of valid UTF-8 and advances i past it.
inline char32_t nextScalar(std::string_view text, size_t& i) {
    auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    return nextScalarMultiByte(text, i);
}
// Decodes the scalar that ends at end (exclusive) and gives its first byte.
size_t previousScalarStart(std::string_view text, size_t end);
// The scalar that ends at `at` (exclusive, above 0); `at` moves back to its first byte.
inline char32_t stepBack(std::string_view text, size_t& at) {
    at = previousScalarStart(text, at);
    size_t probe = at;
    return nextScalar(text, probe);
}

// White space without line breaks: general category Zs and the tab.
bool isBlank(char32_t c);
// White space and line breaks: Zs, Zl, Zp, the tab, LF to CR and NEL.
bool isSpaceOrNewline(char32_t c);

// A byte that is neither white space nor part of a multi-byte character: a text that begins
// and ends with one has nothing to trim. Most texts of a playlist are such.
inline bool isPlainByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x80;
}
inline bool hasPlainEnds(std::string_view t) {
    return !t.empty() && isPlainByte(t.front()) && isPlainByte(t.back());
}
// text::trimWhitespace, trimBlanks and isBlank, without the call for such texts.
inline std::string_view trimWhitespace(std::string_view t) {
    return hasPlainEnds(t) ? t : text::trimWhitespace(t);
}
inline std::string_view trimBlanks(std::string_view t) {
    return hasPlainEnds(t) ? t : text::trimBlanks(t);
}
inline bool isBlankText(std::string_view t) {
    if (!t.empty() && isPlainByte(t.front())) return false;
    return text::isBlank(t);
}
// ASCII case-insensitive equality with a lower-case literal of letters and "-"; the text must
// hold no CR (which would pass for "-").
inline bool equalsLowerLiteral(std::string_view text, std::string_view literal) {
    if (text.size() != literal.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) | 0x20) != static_cast<unsigned char>(literal[i]))
            return false;
    return true;
}

// Full Unicode lower case (root locale), with a fast road for ASCII.
std::string lower(std::string_view text);

// A whole decimal integer with an optional sign, ASCII digits only; nullopt on overflow.
std::optional<int64_t> parseInteger(std::string_view text);

// Calls unit(u) for each UTF-16 code unit of the text.
template <typename F>
void forEachUtf16(std::string_view text, F&& unit) {
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            unit(static_cast<char16_t>(byte));
            ++i;
            continue;
        }
        char32_t c = nextScalar(text, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (c >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
}

} // namespace ondrel::m3u
