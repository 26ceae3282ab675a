/*
 * Formats a millisecond timestamp as a short clock time through ICU, in the given language and
 * ICU's default time zone. The formatter and its last text are kept between calls and replaced
 * together when the language or zone changes.
 */
#include "core/session/overlay/ShortTimeText.h"

#include <optional>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

namespace ondrel {

struct ShortTimeText::Format {
    std::string language;
    icu::UnicodeString zone;
    std::unique_ptr<icu::DateFormat> format;
    // The last time asked and its text: a card asks for the same time on every tick.
    int64_t lastMs = 0;
    std::optional<std::string> lastText;
};

// Defined below Format because destroying the owned object needs its complete type.
ShortTimeText::ShortTimeText() = default;
ShortTimeText::~ShortTimeText() = default;

std::string ShortTimeText::operator()(int64_t ms, const std::string& language) {
    icu::UnicodeString zone;
    const std::unique_ptr<icu::TimeZone> current(icu::TimeZone::createDefault());
    if (current) current->getID(zone);
    if (!format_ || format_->language != language || format_->zone != zone) {
        format_ = std::make_unique<Format>(
            Format{language, zone,
                   std::unique_ptr<icu::DateFormat>(icu::DateFormat::createTimeInstance(
                       icu::DateFormat::kShort, icu::Locale(language.c_str()))),
                   0, std::nullopt});
    }
    // ICU can fail to create a formatter; the text is then empty, and no new attempt follows until
    // the language or zone changes.
    if (!format_->format) return {};
    if (format_->lastText && format_->lastMs == ms) return *format_->lastText;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    format_->format->format(static_cast<UDate>(ms), text, status);
    std::string out;
    text.toUTF8String(out);
    format_->lastMs = ms;
    format_->lastText = out;
    return out;
}

} // namespace ondrel
