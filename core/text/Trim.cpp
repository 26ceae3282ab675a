/*
 * Trims UTF-8 by recognising encoded space characters at either end of a view. One helper
 * classifies the character at the start of a view, and a shared loop removes those whose kind the
 * caller accepts. The results are views into the caller's text and live no longer than it does.
 */
#include "core/text/Trim.h"

namespace ondrel::text {

namespace {

// The values are bits, so that a caller can combine the kinds it accepts.
enum Kind { None = 0, Blank = 1, Break = 2 };

// Length and kind of the space scalar at the start of s; length 0 when there is none.
size_t spaceAt(std::string_view s, Kind& kind) {
    kind = None;
    if (s.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(0);
    // The comma expression sets kind first and then returns the length.
    if (c == ' ' || c == '\t') return kind = Blank, 1;
    if (c >= 0x0A && c <= 0x0D) return kind = Break, 1;
    if (c == 0xC2 && s.size() >= 2) {
        if (byte(1) == 0xA0) return kind = Blank, 2; // U+00A0
        if (byte(1) == 0x85) return kind = Break, 2; // U+0085
        return 0;
    }
    if (s.size() < 3) return 0;
    unsigned char d = byte(1);
    unsigned char e = byte(2);
    if (c == 0xE1 && d == 0x9A && e == 0x80) return kind = Blank, 3; // U+1680
    if (c == 0xE2 && d == 0x80) {
        if (e <= 0x8A || e == 0xAF) return kind = Blank, 3; // U+2000..U+200A, U+202F
        if (e == 0xA8 || e == 0xA9) return kind = Break, 3; // U+2028, U+2029
        return 0;
    }
    if (c == 0xE2 && d == 0x81 && e == 0x9F) return kind = Blank, 3; // U+205F
    if (c == 0xE3 && d == 0x80 && e == 0x80) return kind = Blank, 3; // U+3000
    return 0;
}

std::string_view trim(std::string_view s, int accepted) {
    Kind kind;
    for (;;) {
        size_t n = spaceAt(s, kind);
        if (n == 0 || !(kind & accepted)) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        size_t from = s.size() - 1;
        // Steps back over continuation bytes to a possible lead byte, looking at no more than four
        // bytes in all.
        while (from > 0 && s.size() - from < 4 && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80)
            --from;
        size_t n = spaceAt(s.substr(from), kind);
        // The space must fill the tail exactly. A space followed by a stray 0x80 has length 1 in a
        // tail of 2, so trimming stops there.
        if (n != s.size() - from || !(kind & accepted)) break;
        s.remove_suffix(n);
    }
    return s;
}

} // namespace

std::string_view trimWhitespace(std::string_view text) {
    return trim(text, Blank | Break);
}

std::string_view trimBlanks(std::string_view text) {
    // A line break stops the trimming: " \n a" becomes "\n a".
    return trim(text, Blank);
}

bool isBlank(std::string_view text) {
    return trimWhitespace(text).empty();
}

} // namespace ondrel::text
