#include "core/health/link/LinkRateText.h"

#include <cmath>
#include <cstdio>
#include <unicode/numberformatter.h>

namespace ondrel {

struct LinkRateText::Formatters {
    icu::number::LocalizedNumberFormatter oneDecimal;
    icu::number::LocalizedNumberFormatter whole;
    // The last value and its text: the rate is read every tick, and a stall reads 0 for long.
    std::optional<double> lastValue;
    std::string lastText;
};

LinkRateText::LinkRateText() = default;
LinkRateText::~LinkRateText() = default;

std::optional<std::string> LinkRateText::operator()(std::optional<double> mbit, std::string_view locale) {
    if (!mbit || !std::isfinite(*mbit) || *mbit < 0) return std::nullopt;
    if (!formatters_ || locale != locale_) {
        const auto base = icu::number::NumberFormatter::withLocale(icu::Locale(std::string(locale).c_str()))
                              .roundingMode(UNUM_ROUND_HALFEVEN);
        formatters_ =
            std::make_unique<Formatters>(Formatters{base.precision(icu::number::Precision::fixedFraction(1)),
                                                    base.precision(icu::number::Precision::fixedFraction(0)),
                                                    std::nullopt,
                                                    {}});
        locale_ = std::string(locale);
    }
    const double value = *mbit + 0.0; // -0 reads as 0
    if (formatters_->lastValue == value) return formatters_->lastText;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString formatted = (value < 100 ? formatters_->oneDecimal : formatters_->whole)
                                             .formatDouble(value, status)
                                             .toString(status);
    std::string text;
    if (U_SUCCESS(status)) formatted.toUTF8String(text);
    if (text.empty()) {
        char buffer[400]; // room for the widest finite double in %.1f
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        text = buffer;
    }
    text += " Mbit/s";
    formatters_->lastValue = value;
    formatters_->lastText = text;
    return text;
}

} // namespace ondrel
