/*
 * Parses the date head of a text with one ICU formatter and writes it with a second one, whose
 * pattern is built for the requested language. A failed ICU step gives no text.
 */
#include "core/vod/view/AirDate.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ondrel::VodView {

std::optional<std::string> airDateText(const std::optional<std::string>& text, const std::string& lang) {
    if (!text) return std::nullopt;
    const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(*text);
    if (whole.length() < 10) return std::nullopt;
    // The head shares the buffer of the whole text, which must therefore outlive it.
    const icu::UnicodeString head = whole.tempSubString(0, 10);

    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat reader(icu::UnicodeString(u"yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    // Lenient reading would roll "2024-02-30" over into March instead of failing.
    reader.setLenient(false);
    reader.adoptTimeZone(icu::TimeZone::createDefault());
    icu::ParsePosition position(0);
    const UDate date = reader.parse(head, position);
    // The index check also rejects a head of which only the beginning was read as a date.
    if (position.getErrorIndex() >= 0 || position.getIndex() != head.length()) return std::nullopt;

    const icu::Locale locale(lang.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return std::nullopt;
    // The skeleton names only the wanted fields; the generator supplies their order and
    // separators.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"ddMMMMyyyy"), status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::SimpleDateFormat writer(pattern, locale, status);
    if (U_FAILURE(status)) return std::nullopt;
    writer.adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString shown;
    writer.format(date, shown);
    std::string out;
    shown.toUTF8String(out);
    return out;
}

} // namespace ondrel::VodView
