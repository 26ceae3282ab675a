/*
 * Converts guide time texts to Unix seconds and works out offsets from UTC. Each text is first
 * checked digit by digit, then read as if its wall time were UTC, and only then shifted by an
 * offset. That offset comes from the text itself or from a ZoneOffset function backed by ICU;
 * serverOffsetSec goes the other way and derives one from a wall time and an epoch.
 */
#include "core/guide/EpgTime.h"

#include "core/text/Ascii.h"
#include "core/text/Trim.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel::EpgTime {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks nothing: the caller must have made sure that the n characters from pos exist and are
// digits.
int64_t digits(std::string_view s, size_t pos, size_t n) {
    int64_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value * 10 + (s[pos + i] - '0');
    return value;
}

// Second 60 is let through for leap seconds; wallSeconds carries it into the next minute.
bool inRange(int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

// 2024-03-01 12:30:00 is day 19,783 plus 45,000 seconds, which gives 1,709,296,200.
int64_t wallSeconds(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t s) {
    return daysFromCivil(y, mo, d) * 86'400 + h * 3'600 + mi * 60 + s;
}

// Bytes after the digits, as UTF-8 with invalid sequences replaced (they can only make the
// offset invalid, so replacing them by a non-ASCII marker keeps the outcome).
std::string offsetPart(std::string_view rest) {
    std::string out;
    out.reserve(rest.size());
    for (unsigned char c : rest) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            out.push_back('\x7F'); // stands for any non-ASCII scalar: never a valid offset
    }
    return std::string(text::trimSpacesTabs(out));
}

// The returned function shares ownership of the zone, so its copies stay usable after this call.
ZoneOffset fromIcu(std::shared_ptr<const icu::TimeZone> zone) {
    return [zone](int64_t unixSec) -> int32_t {
        int32_t raw = 0;
        int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        // ICU counts in milliseconds both ways, and false says the date is UTC, not local. Berlin
        // in summer gives 3,600,000 + 3,600,000, so 7,200 seconds.
        zone->getOffset(static_cast<UDate>(unixSec) * 1000.0, false, raw, dst, status);
        if (U_FAILURE(status)) return 0;
        return (raw + dst) / 1000;
    };
}

} // namespace

ZoneOffset currentZone() {
    return fromIcu(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createDefault()));
}

ZoneOffset zoneNamed(const std::string& id) {
    return fromIcu(std::shared_ptr<const icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id))));
}

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(static_cast<int>(year)),
                              std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    return sys_days(date).time_since_epoch().count();
}

// The digit count decides the split: "+5" is 18,000, "+530" is 5 h 30 min or 19,800, "-0330" is
// -12,600. Colons are dropped first, so "UTC+01:00" reads as "+0100" and gives 3,600.
std::optional<int32_t> parseOffset(std::string_view text) {
    if (text.empty()) return 0;
    for (std::string_view zone : {"Z", "UTC", "GMT", "UT"})
        if (text::equalsIgnoringAsciiCase(text, zone)) return 0;
    std::string_view rest = text;
    if (rest.starts_with("GMT") || rest.starts_with("UTC")) {
        rest.remove_prefix(3);
        if (rest.empty()) return std::nullopt;
    }
    int sign = 0;
    if (rest.front() == '+')
        sign = 1;
    else if (rest.front() == '-')
        sign = -1;
    else
        return std::nullopt;
    rest.remove_prefix(1);
    std::string body;
    for (char c : rest) {
        if (c != ':') body.push_back(c);
    }
    if (body.empty()) return std::nullopt;
    for (char c : body) {
        if (!isDigit(c)) return std::nullopt;
    }
    int64_t hours = 0;
    int64_t minutes = 0;
    switch (body.size()) {
    case 1:
    case 2:
        hours = digits(body, 0, body.size());
        break;
    case 3:
        hours = digits(body, 0, 1);
        minutes = digits(body, 1, 2);
        break;
    case 4:
        hours = digits(body, 0, 2);
        minutes = digits(body, 2, 2);
        break;
    default:
        return std::nullopt;
    }
    if (hours > 14 || minutes > 59) return std::nullopt;
    return static_cast<int32_t>(sign * (hours * 3'600 + minutes * 60));
}

int64_t parseXmltv(std::optional<std::string_view> text, const ZoneOffset* offsetless) {
    std::string_view s = text::trimWhitespace(text.value_or(std::string_view()));
    if (s.size() < 8) return 0;
    size_t run = 0;
    while (run < s.size() && isDigit(s[run]))
        ++run;
    // Date only, to the minute, or to the second; other lengths are invalid, and the missing parts
    // count as 0.
    if (run != 8 && run != 12 && run != 14) return 0;
    int64_t year = digits(s, 0, 4);
    int64_t month = digits(s, 4, 2);
    int64_t day = digits(s, 6, 2);
    int64_t hour = run >= 12 ? digits(s, 8, 2) : 0;
    int64_t minute = run >= 12 ? digits(s, 10, 2) : 0;
    int64_t second = run == 14 ? digits(s, 12, 2) : 0;
    if (!inRange(month, day, hour, minute, second)) return 0;
    int64_t local = wallSeconds(year, month, day, hour, minute, second);
    std::string offset = offsetPart(s.substr(run));
    if (!offset.empty()) {
        std::optional<int32_t> east = parseOffset(offset);
        if (!east) return 0;
        // East is positive, so it is subtracted: 12:30 at +0100 is 11:30 UTC.
        return local - *east;
    }
    if (offsetless == nullptr || !*offsetless) return local;
    // Two steps, so a wall time next to a daylight-saving change takes the offset in force then.
    int32_t offset1 = (*offsetless)(local);
    // Berlin, 31 March 2024, wall time 01:30: read as UTC it falls after the 01:00 UTC change and
    // gives 7,200. Taking that off lands at 23:30 UTC the day before, where 3,600 applies, so the
    // result is 00:30 UTC.
    int32_t offset2 = (*offsetless)(local - offset1);
    return local - offset2;
}

std::optional<int64_t> parseNaiveWall(std::optional<std::string_view> text) {
    std::string_view s = text::trimSpacesTabs(text.value_or(std::string_view()));
    if (s.size() != 19) return std::nullopt;
    // All places but the five separators, which are tested below; after both tests digits may read
    // any field.
    static constexpr size_t digitPlaces[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (size_t i : digitPlaces) {
        if (!isDigit(s[i])) return std::nullopt;
    }
    if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':') {
        return std::nullopt;
    }
    int64_t month = digits(s, 5, 2);
    int64_t day = digits(s, 8, 2);
    int64_t hour = digits(s, 11, 2);
    int64_t minute = digits(s, 14, 2);
    int64_t second = digits(s, 17, 2);
    if (!inRange(month, day, hour, minute, second)) return std::nullopt;
    return wallSeconds(digits(s, 0, 4), month, day, hour, minute, second);
}

std::optional<int32_t> serverOffsetSec(std::optional<std::string_view> wall,
                                       std::optional<int64_t> epochSec) {
    if (!epochSec || *epochSec <= 0) return std::nullopt;
    std::optional<int64_t> wallSec = parseNaiveWall(wall);
    if (!wallSec) return std::nullopt;
    int64_t difference = *wallSec - *epochSec;
    // Nearest quarter hour, halves away from zero.
    int64_t magnitude = difference < 0 ? -difference : difference;
    // A difference of 3,605 gives 4 steps, so 3,600 with 5 left over, which passes. 3,750 also
    // gives 3,600, but the 150 left over exceeds the 90 seconds allowed.
    int64_t steps = (magnitude + 450) / 900;
    int64_t grid = (difference < 0 ? -steps : steps) * 900;
    int64_t off = difference - grid;
    if (off > 90 || off < -90) return std::nullopt;
    if (grid > 50'400 || grid < -50'400) return std::nullopt;
    return static_cast<int32_t>(grid);
}

} // namespace ondrel::EpgTime
