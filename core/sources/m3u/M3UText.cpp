/*
 * Text helpers of the parser: stepping through UTF-8 in both directions, white space tests,
 * lower-casing and strict integer reading. They work on views and keep no state.
 */
#include "core/sources/m3u/M3UText.h"

#include "core/text/Ascii.h"
#include "core/text/Utf.h"

#include <cstring>
#include <limits>

namespace ondrel::m3u {

namespace {

bool isZs(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

// Expects i on the lead byte of a multi-byte sequence and leaves it behind the sequence, or at the
// end of a text that stops early. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
char32_t nextScalarMultiByte(std::string_view text, size_t& i) {
    auto b0 = static_cast<unsigned char>(text[i]);
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    char32_t c = b0 & (extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return c;
}

// Steps back over continuation bytes (10xxxxxx); end must be above 0.
size_t previousScalarStart(std::string_view text, size_t end) {
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

bool isBlank(char32_t c) {
    return c == 0x09 || isZs(c);
}

bool isSpaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029 || isZs(c);
}

std::string lower(std::string_view text) {
    // Pure ASCII needs just a byte-wise pass; other text goes to the Unicode-aware routine.
    if (!text::isAscii(text)) return text::lower(text);
    std::string out(text);
    for (char& c : out)
        c = text::asciiLower(c);
    return out;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    // Accumulate negatively so that the smallest integer still fits.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. At -922337203685477580 a
        // further 8 still fits and gives the minimum, while 9 is refused.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart.
        if (value == std::numeric_limits<int64_t>::min()) return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace ondrel::m3u
