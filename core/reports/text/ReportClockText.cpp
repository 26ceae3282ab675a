/*
 * Turns an instant in milliseconds into date and time text. The instant is first cut to whole
 * seconds and then split into calendar fields, either by plain arithmetic with the given offset
 * or, when the offset is out of range, by the C library in the system's zone. Both ways fill the
 * same struct, so the pattern loop that writes the text does not need to know which one was taken.
 */
#include "core/reports/text/ReportClockText.h"

#include <ctime>

namespace ondrel {

namespace {

// 64,800 seconds. The limit itself still counts as a valid offset, in both directions.
constexpr int64_t MAX_OFFSET_S = 18 * 3600;

// Calendar fields ready for printing: month and day count from 1, and the year is the full year,
// not an offset from 1900.
struct Civil {
    int64_t year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// Division that rounds towards minus infinity, where C++ rounds towards zero. Instants before 1970
// need it: -1 / 86,400 is 0 in C++, but the second before the epoch belongs to day -1. `b` must
// not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

// Days since 1970-01-01 to a proleptic Gregorian date.
Civil civilOf(int64_t localSeconds) {
    const int64_t days = floorDiv(localSeconds, 86'400);
    // Thanks to the floored day this lies between 0 and 86,399 even for negative input: -1 gives
    // day -1 and second 86,399, which is 23:59:59.
    const int64_t secs = localSeconds - days * 86'400;
    // Moves day 0 to 1 March of year 0. With years that begin in March the leap day is the last
    // day of its year, so the month arithmetic below needs no leap year case.
    const int64_t z = days + 719'468;
    // The Gregorian calendar repeats every 400 years, which are 146,097 days. Flooring keeps `doe`
    // between 0 and 146,096 for dates before year 0 too.
    const int64_t era = floorDiv(z, 146'097);
    const int64_t doe = z - era * 146'097;
    // The year within the 400-year block, 0 to 399. The three corrections take out the leap days
    // before the division by 365. For 1970-01-01, `z` is 719,468, `era` 4 and `doe` 135,080, so
    // this is (135,080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    // The day within the year that began on 1 March, from 0. The example goes on with 135,080 -
    // (134,685 + 92 - 3) = 306.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0 up to February as 11. Any five months in a row from March or
    // August have 153 days, which is where the factors come from. Day 306 gives 1532 / 153 = 10,
    // January, and the next line gives day 306 - 306 + 1 = 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began before them, so they need one
    // more: 369 + 1600 + 1 = 1970.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60),
            static_cast<int>(secs % 60)};
}

// Takes the instant without any offset added, because localtime_r applies the system zone's own
// offset, daylight saving included, for that instant. The struct tm counts years from 1900 and
// months from 0, hence the two additions.
Civil systemCivil(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Pads a single digit only: 7 gives "07", 12 stays "12". Longer numbers are not cut.
std::string twoDigits(int64_t n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

std::string formatLocalTime(std::string_view pattern, int64_t wallMs, int64_t zoneOffsetMs) {
    // Floored so that an instant before 1970 falls into the right second: -1 ms is second -1, not
    // second 0.
    const int64_t seconds = floorDiv(wallMs, 1000);
    // The part of the offset below a second is dropped before the range check, so 18 hours and 999
    // ms still pass as 18 hours.
    const int64_t offsetS = zoneOffsetMs / 1000;
    const Civil c =
        offsetS > MAX_OFFSET_S || offsetS < -MAX_OFFSET_S ? systemCivil(seconds) : civilOf(seconds + offsetS);
    std::string out;
    // The loop head does not advance `i`; each branch has to move it by the length of what it
    // consumed, or the loop would not end. Matching is case-sensitive, which keeps "MM" for months
    // apart from "mm" for minutes. An incomplete token such as "yyy" or a single "M" is copied as
    // text, so "dd.MM. HH:mm" gives "03.02. 20:15" on 3 February.
    for (size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            // The year is written without padding, so a year below 1000 comes out with fewer than
            // four digits.
            out += std::to_string(c.year);
            i += 4;
        } else if (rest.starts_with("MM")) {
            out += twoDigits(c.month);
            i += 2;
        } else if (rest.starts_with("dd")) {
            out += twoDigits(c.day);
            i += 2;
        } else if (rest.starts_with("HH")) {
            out += twoDigits(c.hour);
            i += 2;
        } else if (rest.starts_with("mm")) {
            out += twoDigits(c.minute);
            i += 2;
        } else if (rest.starts_with("ss")) {
            out += twoDigits(c.second);
            i += 2;
        } else {
            // Copies a single byte. Multi-byte UTF-8 characters in the pattern survive this,
            // because the tokens are plain ASCII and cannot match inside such a character.
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

} // namespace ondrel
