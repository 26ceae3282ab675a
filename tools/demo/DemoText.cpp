/*
 * Escapes text for XML, encodes bytes as base64 and writes Unix seconds in three date forms, each
 * split into calendar fields by one shared UTC helper, so the machine's time zone has no
 * influence.
 */
#include "tools/demo/DemoText.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace ondrel::demo {
namespace {

// gmtime_r fills the caller's own struct, so calls on several threads do not share a static buffer
// as they would with gmtime.
std::tm utc(int64_t unixSec) {
    const std::time_t t = static_cast<std::time_t>(unixSec);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}

} // namespace

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again. Apostrophes stay as they are: an attribute value must stand in double quotes.
std::string xmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes count as zero bits and their characters become '='. The single byte "M" is
        // 0x4D: the first six bits are 19, 'T', the next six 16, 'Q', so the result is "TQ==".
        uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::string httpDate(int64_t unixSec) {
    // Fixed English names: the header must not follow the machine's locale.
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm t = utc(unixSec);
    char text[80];
    // tm_year counts from 1900, and tm_mon and tm_wday count from 0, so the last two index the
    // tables directly.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  kDays[static_cast<size_t>(t.tm_wday)], t.tm_mday, kMonths[static_cast<size_t>(t.tm_mon)],
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Adds no zone of its own: a caller that wants another zone's wall clock adds the offset to the
// seconds first, as DemoXtreamAnswers does.
std::string wallClock(int64_t unixSec) {
    const std::tm t = utc(unixSec);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The zone at the end is fixed text; it holds because the fields before it are in UTC.
std::string xmltvTime(int64_t unixSec) {
    const std::tm t = utc(unixSec);
    char text[80];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d +0000", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

} // namespace ondrel::demo
