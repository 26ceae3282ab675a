/*
 * Turns a playlist text into catalog records and holds the line and address rules used along the
 * way. The parse functions go through parseAll to read, which settles threads and pieces from the
 * text's size and leaves the work to M3UReading. The remaining functions keep no state: they split
 * an "#EXTINF" line into attributes and name, read its duration, and judge or hash an address. The
 * name they return is a view into the caller's line, so that line must outlive it.
 */
#include "core/sources/m3u/M3UParser.h"

#include "core/base/Fnv1a.h"
#include "core/base/Hex.h"
#include "core/base/ParallelSlices.h"
#include "core/sources/m3u/M3UAttrScan.h"
#include "core/sources/m3u/M3UBuilder.h"
#include "core/sources/m3u/M3UText.h"
#include "core/text/Ascii.h"
#include "core/text/Trim.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ondrel::M3UParser {

namespace {

bool isControl9to13(char c) {
    // Bytes of multi-byte characters fail whether char is signed or not: they are then negative or
    // above 13.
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
            // The lowest set bit is the first quote or comma of the block, so the checks below
            // look at that byte next.
            i += static_cast<size_t>(__builtin_ctz(mask));
        }
#endif
        char c = line[i];
        // A double quote opens a run anywhere, an apostrophe only right after "=". In
        // "group=Bob's,News" the apostrophe opens nothing and the comma is found.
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

} // namespace

M3UReading read(std::string_view text, int64_t playlistId, bool heuristics,
                const std::function<void(std::string_view)>& passed) {
    // The thread count comes first because pieceCount derives the number of pieces from it.
    const size_t threads = sliceCount(text.size(), m3u::bytesPerPiece);
    return M3UReading(text, playlistId, heuristics, m3u::pieceCount(text.size(), threads), threads, passed);
}

M3UCatalog parseAll(std::string_view text, int64_t playlistId, bool heuristics) {
    // catalog() can be called only on a reading that is given up; the temporary from read
    // qualifies.
    return read(text, playlistId, heuristics).catalog();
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

// Without a closed run the attributes reach to the line's end, and the name is taken after the
// last comma. For '#EXTINF:-1 tvg-name="A,News' the quote never closes, so attrsEnd is the line's
// length and the name is "News". With no comma at all the name is empty.
std::string_view extinfParts(std::string_view line, size_t& attrsEnd) {
    bool openRun = false;
    size_t comma = nameComma(line, openRun);
    attrsEnd = comma == std::string_view::npos ? line.size() : comma;
    if (comma != std::string_view::npos) return m3u::trimWhitespace(line.substr(comma + 1));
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

// Keys are compared in lower case and the first one wins: after "TVG-ID" a later "tvg-id" is
// ignored.
void readAttrs(std::string_view text, M3UAttrs& attrs) {
    attrs.clear();
    m3u::forEachAttr(text, [&](std::string_view key, std::string_view value) {
        std::string lowered = text::asciiLowered(key);
        if (!attrs.contains(lowered)) attrs.addNew(std::move(lowered), value);
    });
}

// Reads the digits right after the first colon: "#EXTINF:12.5" gives 12. A minus sign, a blank or
// anything else that is no digit there gives -1, as does a missing colon.
int64_t durationOf(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return -1;
    size_t i = colon + 1;
    if (i < line.size() && line[i] == '-') return -1;
    int64_t value = 0;
    bool any = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // Keeps the value below 100000000, so it cannot overflow: "123456789" stops at 12345678.
        if (value > 9999999) break;
        value = value * 10 + (line[i] - '0');
        any = true;
    }
    return any ? value : -1;
}

// Accepts a scheme of 2 to 16 characters, then "://" and at least one character that is no blank.
// A drive letter such as "C:" is too short to pass.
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
    // Letters only: any byte that passes for one is that letter in either case.
    if (m3u::equalsLowerLiteral(segment, "live")) return 0;
    if (m3u::equalsLowerLiteral(segment, "movie")) return 1;
    if (m3u::equalsLowerLiteral(segment, "series")) return 2;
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

// The number that fnv64 writes in hexadecimal; the scan stores it as an episode's address.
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
