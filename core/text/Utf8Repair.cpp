#include "core/text/Utf8Repair.h"

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::text {

namespace {

// Length of the well-formed sequence at i, or 0 with the length of its maximal ill-formed
// subpart in bad.
size_t sequenceAt(std::string_view text, size_t i, size_t& bad) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = at(i);
    size_t need;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= text.size()) {
            bad = k;
            return 0;
        }
        unsigned char b = at(i + k);
        unsigned char lo = k == 1 ? low : 0x80;
        unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

} // namespace

std::optional<std::string> repairUtf8(std::string_view text) {
    size_t i = 0;
    // Most playlists are valid: find the first fault before copying anything, eight ASCII
    // bytes at a time.
    while (i < text.size()) {
#ifdef __SSE2__
        if (i + 16 <= text.size()) {
            // The high bits of sixteen bytes at once; jump to the first byte that has one.
            auto high = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i))));
            if (high == 0) {
                i += 16;
                continue;
            }
            i += static_cast<size_t>(__builtin_ctz(high));
        }
#endif
        if (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        // Two-byte letters (Latin, Greek, Cyrillic) are the common case.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        size_t bad = 0;
        size_t length = sequenceAt(text, i, bad);
        if (length == 0) break;
        i += length;
    }
    if (i == text.size()) return std::nullopt;
    std::string out(text.substr(0, i));
    out.reserve(text.size() + 16);
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        size_t bad = 0;
        size_t length = sequenceAt(text, i, bad);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += bad;
        }
    }
    return out;
}

} // namespace ondrel::text
