/*
 * Strips control and text-direction characters out of UTF-8 by classifying its bytes in place,
 * without decoding to scalars. One classifier gives a verdict and a byte length for each position.
 * The test stops at the first verdict other than keep, and the rewrite runs that test first, so it
 * builds a new text piece by piece only when something has to change.
 */
#include "core/text/ControlChars.h"

#include <algorithm>

namespace ondrel::text {
namespace {

enum class Verdict { keep, space, drop };

// What becomes of the character at i, and how many bytes it has.
Verdict judge(std::string_view s, size_t i, size_t& length) {
    // Reading past the end gives 0, which lies in none of the ranges tested below, so a sequence
    // cut off at the end of the text is kept.
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = at(0);
    length = 1;
    if (c < 0x20 || c == 0x7F) return c >= 0x09 && c <= 0x0D ? Verdict::space : Verdict::drop;
    if (c == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) {
        length = 2;
        return at(1) == 0x85 ? Verdict::space : Verdict::drop;
    }
    if (c == 0xE2 && at(1) == 0x80 && at(2) >= 0xA8 && at(2) <= 0xAE) {
        length = 3;
        return at(2) <= 0xA9 ? Verdict::space : Verdict::drop;
    }
    if (c == 0xE2 && at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9) {
        length = 3;
        return Verdict::drop;
    }
    // The length stays 1 even for a multi-byte character: its continuation bytes are 0x80..0xBF,
    // match no test above and are kept one by one.
    return Verdict::keep;
}

// A byte that may start a character withoutControls changes.
bool mayBeControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || u == 0xC2 || u == 0xE2;
}

} // namespace

bool hasControls(std::string_view utf8) {
    for (size_t i = std::find_if(utf8.begin(), utf8.end(), mayBeControl) - utf8.begin(); i < utf8.size();) {
        size_t length = 1;
        if (judge(utf8, i, length) != Verdict::keep) return true;
        i += length;
    }
    return false;
}

std::string withoutControls(std::string_view utf8) {
    // Most names have none: one scan, one copy.
    if (!hasControls(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = 1;
        switch (judge(utf8, i, length)) {
        case Verdict::keep:
            out += utf8[i];
            break;
        case Verdict::space:
            out += ' ';
            break;
        case Verdict::drop:
            break;
        }
        i += length;
    }
    return out;
}

} // namespace ondrel::text
