#include "core/sources/m3u/M3ULines.h"

#include "core/text/Trim.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::m3u {

namespace {

constexpr uint64_t ones = 0x0101010101010101ULL;
constexpr uint64_t highs = 0x8080808080808080ULL;

// True when some byte of the word is zero (the classic bit trick; exact, no false negatives).
constexpr bool hasZeroByte(uint64_t word) {
    return ((word - ones) & ~word & highs) != 0;
}

// May the word hold a byte of 0x0A to 0x0D, 0xC2 or 0xE2? False positives only cost a slower
// look at those eight bytes.
bool mayHoldBreak(uint64_t word) {
    // Bytes below 0x0E: subtracting 0x0E borrows into the high bit (for bytes below 0x80).
    bool low = ((word - 0x0E * ones) & ~word & highs) != 0;
    return low || hasZeroByte(word ^ (0xC2 * ones)) || hasZeroByte(word ^ (0xE2 * ones));
}

#ifdef __SSE2__
// Bit k set when byte k of the sixteen may start a break: 0x0A to 0x0D, 0xC2 or 0xE2.
unsigned breakCandidates(const char* at) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
    // Unsigned shifted <= 3 exactly when the byte is 0x0A to 0x0D.
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(3)), shifted);
    __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2))));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, lead)));
}
#endif

bool isSingleByteBreak(char c) {
    return c >= 0x0A && c <= 0x0D;
}

} // namespace

size_t nextBreak(std::string_view text, size_t from, size_t& length) {
    const size_t n = text.size();
    size_t i = from;
    while (i < n) {
#ifdef __SSE2__
        // Skip sixteen bytes at once while none of them can start a break (LF to CR, or the
        // lead bytes 0xC2 and 0xE2 of NEL and the two Unicode separators), else go straight
        // to the first byte that may.
        if (i + 16 <= n) {
            unsigned mask = breakCandidates(text.data() + i);
            if (mask == 0) {
                i += 16;
                continue;
            }
            i += static_cast<size_t>(__builtin_ctz(mask));
        }
#endif
        // Skip eight bytes at once while none of them can start a break.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (!mayHoldBreak(word)) {
                i += 8;
                continue;
            }
        }
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x0A && byte <= 0x0D) {
            length = 1;
            return i;
        }
        if (byte == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            length = 2;
            return i;
        }
        if (byte == 0xE2 && i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            length = 3;
            return i;
        }
        ++i;
    }
    length = 0;
    return n;
}

std::vector<size_t> sliceStarts(std::string_view text, size_t slices) {
    const size_t n = text.size();
    std::vector<size_t> starts{0};
    for (size_t k = 1; k < slices; ++k) {
        // A byte of LF to CR is a break of its own and never part of a longer one, so a line
        // begins right after it.
        // The first piece is a quarter of the others: the caller reads it before it can
        // take any entry, while the others are read side by side.
        const size_t share = static_cast<size_t>(static_cast<double>(n) * static_cast<double>(4 * k - 3) /
                                                 static_cast<double>(4 * slices - 3));
        size_t at = std::max(share, starts.back());
        while (at < n && !isSingleByteBreak(text[at]))
            ++at;
        if (at >= n) break;
        ++at;
        size_t cut = n;
        for (size_t start = at; start < n;) {
            size_t length = 0;
            const size_t end = nextBreak(text, start, length);
            std::string_view t = text::trimWhitespace(text.substr(start, end - start));
            if (!t.empty() && t[0] != '#') {
                cut = end;
                break;
            }
            start = end + length;
        }
        if (cut >= n) break;
        starts.push_back(cut);
    }
    return starts;
}

} // namespace ondrel::m3u
