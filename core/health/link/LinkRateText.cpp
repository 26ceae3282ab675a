#include "core/health/link/LinkRateText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unicode/numberformatter.h>
#include <unordered_map>

namespace ondrel {

namespace {

// Texts kept per rounded value before the store starts again.
constexpr size_t kKeptTexts = 512;

// What the formatter's text depends on: its precision and the value's shortest decimal form cut
// after `decimals` places, with whether the rest rounds the last kept digit up. Nothing when
// the rest is exactly one half, the one case where rounding the shortest form and rounding the
// value itself may part; that value is formatted without the store.
std::optional<std::string> roundedKey(double value, int decimals) {
    char digits[512];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    const std::string_view form(digits, static_cast<size_t>(end - digits));
    const size_t point = form.find('.');
    std::string key(1, static_cast<char>('0' + decimals));
    if (point == std::string_view::npos || form.size() - point - 1 <= static_cast<size_t>(decimals))
        return key.append(form).append("=");
    const size_t cut = point + 1 + static_cast<size_t>(decimals);
    const std::string_view rest = form.substr(cut);
    // The shortest form ends in a non-zero digit, so a rest of "5" alone is exactly one half.
    if (rest == "5") return std::nullopt;
    return key.append(form.substr(0, cut)).append(rest[0] >= '5' ? "+" : "-");
}

} // namespace

struct LinkRateText::Formatters {
    icu::number::LocalizedNumberFormatter oneDecimal;
    icu::number::LocalizedNumberFormatter whole;
    // The last value and its text: the rate is read every tick, and a stall reads 0 for long.
    std::optional<double> lastValue;
    std::string lastText;
    // The texts of the rounded values met: the formatter's first call after a while costs tens
    // of microseconds, as its code and tables have left the processor's caches.
    std::unordered_map<std::string, std::string> byRounded;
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
                                                    {},
                                                    {}});
        locale_ = std::string(locale);
    }
    const double value = *mbit + 0.0; // -0 reads as 0
    if (formatters_->lastValue == value) return formatters_->lastText;
    const std::optional<std::string> key = roundedKey(value, value < 100 ? 1 : 0);
    if (key)
        if (const auto kept = formatters_->byRounded.find(*key); kept != formatters_->byRounded.end()) {
            formatters_->lastValue = value;
            formatters_->lastText = kept->second;
            return kept->second;
        }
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
    if (key) {
        if (formatters_->byRounded.size() >= kKeptTexts) formatters_->byRounded.clear();
        formatters_->byRounded.emplace(*key, text);
    }
    return text;
}

} // namespace ondrel
