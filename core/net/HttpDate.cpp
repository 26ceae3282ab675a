/*
 * Turns the text of an HTTP date into Unix milliseconds with ICU, accepting it only when one fixed
 * English pattern matches the whole text.
 */
#include "core/net/HttpDate.h"

#include <cmath>
#include <unicode/smpdtfmt.h>

namespace ondrel::net {

std::optional<int64_t> parseHttpDate(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // A formatter per call: they are not safe to share between threads.
    icu::SimpleDateFormat format(icu::UnicodeString("EEE, dd MMM yyyy HH:mm:ss zzz"),
                                 icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return std::nullopt;
    // Lenient parsing would roll 32 Jan over to 1 Feb instead of failing.
    format.setLenient(false);
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    const UDate date = format.parse(input, position);
    // A parse can succeed on just the start of the text; the index shows whether anything was left
    // over.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || !std::isfinite(date))
        return std::nullopt;
    return static_cast<int64_t>(std::floor(date));
}

} // namespace ondrel::net
