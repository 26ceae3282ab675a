#include "sources/m3u/M3UParser.h"

#include "base/Fnv1a.h"
#include "base/Hex.h"
#include "sources/m3u/M3UBuilder.h"
#include "sources/m3u/M3UEncoding.h"
#include "sources/m3u/M3UText.h"
#include "text/Ascii.h"
#include "text/Trim.h"

#include <array>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::M3UParser {

namespace {

constexpr std::array<bool, 256> keyBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-';
    return table;
}();
bool isKeyByte(char c) {
    return keyBytes[static_cast<unsigned char>(c)];
}
bool isControl9to13(char c) {
    return c >= 9 && c <= 13;
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Position of the name comma: the first "," outside quoted runs; npos when there is none.
// openRun tells whether the scan ended inside a run.
size_t nameComma(std::string_view line, bool& openRun) {
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Only a quote or a comma can stop the scan: skip sixteen bytes without one.
        if (i + 16 <= n) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
            __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))),
                _mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (mask == 0) {
                i += 16;
                continue;
            }
            i += static_cast<size_t>(__builtin_ctz(mask));
        }
#endif
        char c = line[i];
        if (c == '"' || (c == '\'' && i > 0 && line[i - 1] == '=')) {
            // Inside a run only its own quote counts: jump to it.
            const void* close = std::memchr(line.data() + i + 1, c, n - i - 1);
            if (!close) {
                openRun = true;
                return std::string_view::npos;
            }
            i = static_cast<size_t>(static_cast<const char*>(close) - line.data()) + 1;
            continue;
        }
        if (c == ',') {
            openRun = false;
            return i;
        }
        ++i;
    }
    openRun = false;
    return std::string_view::npos;
}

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

// Calls piece(line) for each line of the text; empty pieces are left out.
template <typename F>
void forEachLine(std::string_view text, F&& piece) {
    size_t start = 0;
    size_t i = 0;
    const size_t n = text.size();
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
        size_t breakLength = 0;
        if (byte >= 0x0A && byte <= 0x0D) {
            breakLength = 1;
        } else if (byte == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            breakLength = 2;
        } else if (byte == 0xE2 && i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            breakLength = 3;
        }
        if (breakLength == 0) {
            ++i;
            continue;
        }
        if (i > start) piece(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    if (n > start) piece(text.substr(start));
}

} // namespace

M3UCatalog parseAll(std::string_view text, int64_t playlistId, bool heuristics) {
    std::optional<std::string> repaired = m3u::playlistUtf8(text);
    std::string_view body = repaired ? std::string_view(*repaired) : text;
    // Generated and real playlists run at about 240 bytes per entry.
    m3u::Builder builder(playlistId, heuristics, body.size() / 240);
    bool first = true;
    forEachLine(body, [&](std::string_view line) {
        if (first) {
            first = false;
            if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        }
        builder.line(line);
    });
    return builder.build();
}

std::vector<Channel> parse(std::string_view text, int64_t playlistId) {
    return parseAll(text, playlistId, true).channels;
}

std::vector<Vod> parseVod(std::string_view text, int64_t playlistId) {
    return parseAll(text, playlistId, true).vod;
}

std::string_view extinfName(std::string_view line) {
    size_t attrsEnd = 0;
    return extinfParts(line, attrsEnd);
}

std::string_view extinfParts(std::string_view line, size_t& attrsEnd) {
    bool openRun = false;
    size_t comma = nameComma(line, openRun);
    attrsEnd = comma == std::string_view::npos ? line.size() : comma;
    if (comma != std::string_view::npos) return text::trimWhitespace(line.substr(comma + 1));
    if (!openRun) return {};
    size_t last = line.rfind(',');
    if (last == std::string_view::npos) return {};
    return text::trimWhitespace(line.substr(last + 1));
}

M3UAttrs attrsOf(std::string_view text) {
    M3UAttrs attrs;
    readAttrs(text, attrs);
    return attrs;
}

void readAttrs(std::string_view text, M3UAttrs& attrs) {
    attrs.clear();
    const size_t n = text.size();
    size_t i = 0;
    auto unquotedEnd = [&](size_t from) {
        while (from < n && text[from] != ' ' && text[from] != '"' && text[from] != ',' &&
               !isControl9to13(text[from]))
            ++from;
        return from;
    };
    while (i < n) {
        if (!isKeyByte(text[i])) {
            ++i;
            continue;
        }
        size_t keyEnd = i;
        bool upper = false;
        while (keyEnd < n && isKeyByte(text[keyEnd])) {
            upper |= text[keyEnd] >= 'A' && text[keyEnd] <= 'Z';
            ++keyEnd;
        }
        if (keyEnd >= n || text[keyEnd] != '=') {
            i = keyEnd;
            continue;
        }
        std::string key(text.substr(i, keyEnd - i));
        if (upper)
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        // A repeated key keeps its first value: no need to store it again.
        bool repeat = attrs.contains(key);
        size_t v = keyEnd + 1;
        if (v >= n) break;
        char c = text[v];
        if (c == '"') {
            size_t close = text.find('"', v + 1);
            if (close == std::string_view::npos) {
                i = v;
                continue;
            }
            if (!repeat) attrs.addNew(std::move(key), text.substr(v + 1, close - v - 1));
            i = close + 1;
        } else if (c == '\'') {
            size_t close = text.find('\'', v + 1);
            if (close != std::string_view::npos) {
                if (!repeat) attrs.addNew(std::move(key), text.substr(v + 1, close - v - 1));
                i = close + 1;
            } else {
                size_t end = unquotedEnd(v);
                if (!repeat) attrs.addNew(std::move(key), text.substr(v, end - v));
                i = end;
            }
        } else if (c == ' ' || c == ',' || isControl9to13(c)) {
            i = v;
        } else {
            size_t end = unquotedEnd(v);
            if (!repeat) attrs.addNew(std::move(key), text.substr(v, end - v));
            i = end;
        }
    }
}

int64_t durationOf(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return -1;
    size_t i = colon + 1;
    if (i < line.size() && line[i] == '-') return -1;
    int64_t value = 0;
    bool any = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (value > 9999999) break;
        value = value * 10 + (line[i] - '0');
        any = true;
    }
    return any ? value : -1;
}

bool hasStreamScheme(std::string_view line) {
    if (line.size() < 6 || !isAsciiLetter(line[0])) return false;
    size_t i = 1;
    while (i < line.size() && i <= 16 &&
           (isAsciiLetter(line[i]) || (line[i] >= '0' && line[i] <= '9') || line[i] == '+' ||
            line[i] == '-' || line[i] == '.'))
        ++i;
    if (i < 2 || i > 16 || i >= line.size() || line[i] != ':') return false;
    if (line.substr(i + 1, 2) != "//") return false;
    size_t after = i + 3;
    if (after >= line.size()) return false;
    return line[after] != ' ' && !isControl9to13(line[after]);
}

int pathKind(std::string_view url) {
    size_t start = 0;
    size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        size_t slash = url.find('/', scheme + 3);
        if (slash == std::string_view::npos) return -1;
        start = slash + 1;
    } else {
        while (start < url.size() && url[start] == '/')
            ++start;
    }
    size_t end = url.find_first_of("/?", start);
    std::string_view segment =
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (text::equalsIgnoringAsciiCase(segment, "live")) return 0;
    if (text::equalsIgnoringAsciiCase(segment, "movie")) return 1;
    if (text::equalsIgnoringAsciiCase(segment, "series")) return 2;
    return -1;
}

std::optional<std::string> extOf(std::string_view url) {
    size_t end = url.find_first_of("?#");
    std::string_view part = url.substr(0, end);
    size_t slash = part.rfind('/');
    size_t scheme = url.find("://");
    if (scheme != std::string_view::npos && (slash == std::string_view::npos || slash <= scheme + 2))
        return std::nullopt;
    std::string_view last = slash == std::string_view::npos ? part : part.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == last.size()) return std::nullopt;
    return m3u::lower(last.substr(dot + 1));
}

uint64_t fnv64Value(std::string_view text) {
    Fnv1a64 h;
    m3u::forEachUtf16(text, [&](char16_t unit) { h.add(unit); });
    return h.value();
}

std::string fnv64(std::string_view text) {
    std::string out;
    appendHex(out, fnv64Value(text));
    return out;
}

} // namespace ondrel::M3UParser
