/*
 * Turns Unix seconds into clock texts, day numbers and dates with the help of ICU. Zone and
 * DateText take the default time zone when they are made and keep it, while the free hm makes a
 * new Zone at each call. Clock texts and day numbers come from adding the zone's offset and
 * dividing with floorDiv.
 */
#include "core/guide/EpgClock.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace ondrel {
namespace EpgClock {
namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    // Division in C++ rounds toward zero, so one is taken off when a remainder is left and the
    // signs differ: -1 by 86400 gives -1, the day before 1970-01-01.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

struct Zone::Impl {
    std::unique_ptr<icu::TimeZone> zone{icu::TimeZone::createDefault()};
};

Zone::Zone()
    : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying or moving the unique_ptr needs the complete Impl.
Zone::~Zone() = default;
Zone::Zone(Zone&&) noexcept = default;
Zone& Zone::operator=(Zone&&) noexcept = default;

int32_t Zone::offsetSeconds(int64_t unixSeconds) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds; false says that the time given is UTC, not local.
    impl_->zone->getOffset(static_cast<UDate>(unixSeconds) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    // Whole seconds: a historic offset with milliseconds does not move the minute.
    return static_cast<int32_t>(floorDiv(int64_t{raw} + dst, 1000));
}

int64_t Zone::localDay(int64_t unixSeconds) const {
    return floorDiv(unixSeconds + offsetSeconds(unixSeconds), 86'400);
}

std::string Zone::hm(int64_t unixSeconds) const {
    const int64_t local = unixSeconds + offsetSeconds(unixSeconds);
    // Stays within 0 to 86399 before 1970 too: a local time of -60 lies on day -1 at second 86340,
    // shown as "23:59".
    const int64_t ofDay = local - floorDiv(local, 86'400) * 86'400;
    const int hours = static_cast<int>(ofDay / 3600);
    const int minutes = static_cast<int>(ofDay / 60 % 60);
    std::string text(5, ':');
    text[0] = static_cast<char>('0' + hours / 10);
    text[1] = static_cast<char>('0' + hours % 10);
    text[3] = static_cast<char>('0' + minutes / 10);
    text[4] = static_cast<char>('0' + minutes % 10);
    return text;
}

std::string hm(int64_t unixSeconds) {
    return Zone().hm(unixSeconds);
}

struct DateText::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateText::DateText(const std::string& pattern, const std::string& lang)
    : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                          icu::Locale(lang.c_str()), status);
    // When ICU refuses the pattern or locale, format stays null and of returns an empty text.
    if (U_SUCCESS(status)) {
        // The format takes ownership of the new zone.
        format->adoptTimeZone(icu::TimeZone::createDefault());
        impl_->format = std::move(format);
    }
}
DateText::~DateText() = default;
DateText::DateText(DateText&&) noexcept = default;
DateText& DateText::operator=(DateText&&) noexcept = default;

std::string DateText::of(int64_t unixSeconds) const {
    if (!impl_->format) return {};
    icu::UnicodeString text;
    impl_->format->format(static_cast<UDate>(unixSeconds) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace EpgClock

double epgProgressShare(int64_t startSec, int64_t endSec, int64_t nowSec) {
    // With start and end both 100 the divisor is 1: second 100 gives 0, and second 105 gives 5,
    // clamped to 1.
    const double share =
        static_cast<double>(nowSec - startSec) / static_cast<double>(std::max<int64_t>(endSec - startSec, 1));
    return std::clamp(share, 0.0, 1.0);
}

} // namespace ondrel
