// The M3U line and address rules, the catch-up attributes and templates, and the UTF-8
// helpers, each over one repaired line.
#include "FuzzCheck.h"
#include "core/sources/m3u/M3UCatchup.h"
#include "core/sources/m3u/M3UParser.h"
#include "core/sources/m3u/M3UPatterns.h"
#include "core/sources/m3u/M3UText.h"
#include "core/text/Ascii.h"
#include "core/text/Trim.h"
#include "core/text/Utf8Repair.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace ondrel;

namespace {

// An empty part passes whatever its pointer, since an empty view may point nowhere. Any other part
// must lie within the bytes of whole itself, so a view into some temporary copy fails even when
// its text is equal.
bool within(std::string_view part, std::string_view whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// No match passes. The offsets count bytes, and end may equal the size when a match reaches the
// end of the text.
void checkMatch(const std::optional<m3u::CodeMatch>& m, std::string_view text) {
    if (m) FUZZ_CHECK(m->begin <= m->end && m->end <= text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two 32-bit times take the first 8 bytes and the rest is the line, so an input of exactly 8
    // bytes tests the empty line.
    if (size < 8) return 0;
    int64_t times[2] = {0, 0};
    int32_t raw32[2];
    // Copied because the input has no promised alignment. Widening 32-bit values to 64 bits keeps
    // the later sums, such as start + 86'400, from overflowing.
    std::memcpy(raw32, data, sizeof raw32);
    times[0] = raw32[0];
    times[1] = raw32[1];
    const std::string_view raw(reinterpret_cast<const char*>(data) + 8, size - 8);

    // The repaired string must outlive line and attrs, whose views point into it.
    const std::optional<std::string> repaired = text::repairUtf8(raw);
    const std::string_view line = repaired ? std::string_view(*repaired) : raw;
    // A second repair must find nothing left to change.
    if (repaired) FUZZ_CHECK(!text::repairUtf8(*repaired));

    FUZZ_CHECK(within(M3UParser::extinfName(line), line));
    const M3UAttrs attrs = M3UParser::attrsOf(line);
    for (const auto& [key, value] : attrs)
        FUZZ_CHECK(within(value, line));
    (void)M3UParser::durationOf(line);
    (void)M3UParser::hasStreamScheme(line);
    const int kind = M3UParser::pathKind(line);
    FUZZ_CHECK(kind >= -1 && kind <= 2);
    (void)M3UParser::extOf(line);
    (void)M3UParser::fnv64(line);

    FUZZ_CHECK(within(text::trimWhitespace(line), line));
    FUZZ_CHECK(within(text::trimBlanks(line), line));
    (void)text::isBlank(line);
    // Lowering must not break the UTF-8: a repair of the result has nothing to do.
    FUZZ_CHECK(!text::repairUtf8(m3u::lower(line)));
    (void)m3u::parseInteger(line);
    // UTF-8 spends at least one byte on each UTF-16 unit: "a" is 1 byte and 1 unit, a surrogate
    // pair 4 bytes and 2 units.
    size_t units = 0;
    m3u::forEachUtf16(line, [&](char16_t) { ++units; });
    FUZZ_CHECK(units <= line.size());

    checkMatch(m3u::findSxxEyy(line), line);
    checkMatch(m3u::findNxNN(line), line);
    if (auto year = m3u::lastYear(line)) {
        // Four digits of any script: at least four bytes.
        FUZZ_CHECK(within(*year, line));
        FUZZ_CHECK(year->size() >= 4);
    }
    (void)m3u::hasYear(line);
    (void)m3u::maybeWeakEp(line);
    (void)m3u::maybeSxxEyy(line);
    (void)m3u::hasNumeric(line);

    // Catch-up from the line's attributes, expanded for the given times.
    if (auto info = M3UCatchup::parse(attrs)) {
        FUZZ_CHECK(info->days >= -1 && info->days <= 366);
        const int64_t start = times[0];
        // The mask keeps the length within 0 to 65535, so end never precedes start: -1 gives
        // 65535.
        const int64_t end = start + (times[1] & 0xFFFF);
        for (const std::string_view stream : {std::string_view("http://h.example/live/1.ts"), line}) {
            if (auto url = M3UCatchup::url(stream, info->source, start, end, start + 86'400)) {
                FUZZ_CHECK(text::startsWithIgnoringAsciiCase(*url, "http://") ||
                           text::startsWithIgnoringAsciiCase(*url, "https://"));
            }
        }
    }
    // Templates taken straight from the line.
    if (auto url = M3UCatchup::url("http://h.example/live/1.ts", std::string(line), times[0], times[0] + 3600,
                                   times[0] + 7200)) {
        // With the whole line as template, no address is a valid answer, but one that is built
        // must still be http or https.
        FUZZ_CHECK(text::startsWithIgnoringAsciiCase(*url, "http://") ||
                   text::startsWithIgnoringAsciiCase(*url, "https://"));
    }
    return 0;
}
