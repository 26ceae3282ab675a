#include "core/health/link/LinkRate.h"

#include "core/base/Saturating.h"

#include <cmath>
#include <cstdio>
#include <unicode/numberformatter.h>

namespace ondrel {

namespace {

// Just under the period, so that a tick that comes a little early still counts.
constexpr double ACCEPT_SEC = 0.999;

std::string icuFixed(double value, int decimals, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString formatted =
        icu::number::NumberFormatter::withLocale(icu::Locale(std::string(locale).c_str()))
            .precision(icu::number::Precision::fixedFraction(decimals))
            .roundingMode(UNUM_ROUND_HALFEVEN)
            .formatDouble(value, status)
            .toString(status);
    std::string text;
    if (U_SUCCESS(status)) formatted.toUTF8String(text);
    return text;
}

} // namespace

void LinkRate::reset() {
    samples_.clear();
    lastSampleT_.reset();
    mbit_.reset();
}

bool LinkRate::feed(int64_t totalBytes, double at) {
    if (!samples_.empty() && (totalBytes < samples_.back().bytes || at < samples_.back().t)) {
        reset();
    } else if (lastSampleT_ && at - *lastSampleT_ < ACCEPT_SEC) {
        return false;
    }
    lastSampleT_ = at;
    samples_.push_back({at, totalBytes});
    // Keeps the newest sample that is at least the window old as the first.
    while (samples_.size() >= 3 && at - windowSec >= samples_[1].t)
        samples_.erase(samples_.begin());
    if (samples_.size() < 2) {
        mbit_.reset();
        return true;
    }
    const Sample& first = samples_.front();
    const double span = at - first.t;
    if (span > 0) {
        mbit_ = static_cast<double>(saturatingSub(totalBytes, first.bytes)) * 8 / span / 1'000'000;
    } else {
        mbit_.reset();
    }
    return true;
}

std::optional<std::string> LinkRate::format(std::optional<double> mbit, std::string_view locale) {
    if (!mbit || !std::isfinite(*mbit) || *mbit < 0) return std::nullopt;
    const double value = *mbit + 0.0; // -0 reads as 0
    std::string text = icuFixed(value, value < 100 ? 1 : 0, locale);
    if (text.empty()) {
        char buffer[400]; // room for the widest finite double in %.1f
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        text = buffer;
    }
    return text + " Mbit/s";
}

} // namespace ondrel
