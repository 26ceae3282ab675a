/*
 * Formats the start time of a programme with ICU, which supplies the weekday name in the requested
 * language. The pattern is fixed, so the language changes the words but not the order of day,
 * month and time.
 */
#include "core/search/ArchiveStart.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace ondrel {

std::string archiveStartText(int64_t startSec, const std::string& languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("EEE, dd.MM HH:mm"), icu::Locale(languageCode.c_str()),
                                 status);
    // If ICU cannot build the formatter, the result is an empty string and not an error, so
    // callers must be able to show an empty start.
    if (U_FAILURE(status)) return {};
    // The formatter takes ownership of the new zone object and deletes it, so it must not be
    // deleted here. The default zone is read anew at each call.
    format.adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString text;
    // ICU counts time in milliseconds as a double, hence the factor. The cast comes first, so the
    // multiplication cannot overflow an integer.
    format.format(static_cast<UDate>(startSec) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace ondrel
