#include "core/health/link/LinkRate.h"

#include "core/base/Saturating.h"
#include "core/health/link/LinkRateText.h"

#include <cmath>

namespace ondrel {

namespace {

// Just under the period, so that a tick that comes a little early still counts.
constexpr double ACCEPT_SEC = 0.999;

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
    return LinkRateText()(mbit, locale);
}

} // namespace ondrel
