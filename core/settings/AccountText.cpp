/*
 * Formats an account's expiry for display, with a dash standing in for an unknown date. The caller
 * passes the current time in, so the day count depends on its arguments alone.
 */
#include "core/settings/AccountText.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel::AccountText {
namespace {

constexpr const char* kDash = "\u2013";
constexpr const char* kWarning = "\u26a0";
constexpr int64_t kDay = 86'400'000;

} // namespace

std::string date(int64_t millisecondsSince1970) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("dd.MM.yyyy"), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return kDash;
    // The formatter takes ownership of the zone, so it must not be deleted here.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    // Whole seconds, as the panel gives them.
    const double seconds = static_cast<double>(millisecondsSince1970 / 1000);
    icu::UnicodeString out;
    format.format(seconds * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string dateOrDash(const std::optional<int64_t>& expiry) {
    return expiry ? date(*expiry) : kDash;
}

std::string daysLeft(const std::optional<int64_t>& expiry, int64_t nowMilliseconds) {
    if (!expiry) return kDash;
    // One hour past expiry is -3,600,000 / 86,400,000 = 0 and shows "0"; 25 hours past is
    // -90,000,000, which gives -1 and the warning sign.
    const int64_t days = (*expiry - nowMilliseconds) / kDay;
    return days < 0 ? kWarning : std::to_string(days);
}

} // namespace ondrel::AccountText
