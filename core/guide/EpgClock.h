#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ondrel {

// Programme times as wall-clock texts "HH:mm" (two-digit 24-hour hours, a colon, two-digit
// minutes) in the process's default time zone, which the time-zone setting changes while the
// program runs. Main thread only, like the views that show them.
namespace EpgClock {

// Reads the default zone at every call, so the next text follows a change of the setting.
std::string hm(int64_t unixSeconds);

// The default zone as it is now, for the many clock texts of one list: `hm` of this zone
// equals EpgClock::hm for as long as the default zone stays the same.
class Zone {
public:
    Zone();
    ~Zone();
    Zone(Zone&&) noexcept;
    Zone& operator=(Zone&&) noexcept;

    std::string hm(int64_t unixSeconds) const;
    // Days since 1970-01-01 of the wall-clock date at that second.
    int64_t localDay(int64_t unixSeconds) const;
    // Seconds east of UTC in force at that second.
    int32_t offsetSeconds(int64_t unixSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Dates of programmes in a pattern of ICU's date symbols ("EEEE, d. MMMM") with the locale of
// a language code, in the default zone as it is when the formatter is made.
class DateText {
public:
    DateText(const std::string& pattern, const std::string& lang);
    ~DateText();
    DateText(DateText&&) noexcept;
    DateText& operator=(DateText&&) noexcept;

    std::string of(int64_t unixSeconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace EpgClock

// The share of a programme that has run at a second: (now − start) / max(end − start, 1),
// kept within 0...1.
double epgProgressShare(int64_t startSec, int64_t endSec, int64_t nowSec);

} // namespace ondrel
