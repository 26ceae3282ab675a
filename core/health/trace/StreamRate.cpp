/*
 * Estimates what a stream consumes by smoothing the receive rate of ticks with a steady buffer,
 * and picks the required rate from the best source at hand. onTick feeds the estimate, effective
 * reads it, and reset clears it along with the buffer history.
 */
#include "core/health/trace/StreamRate.h"

#include "core/base/Saturating.h"

#include <algorithm>

namespace ondrel {

void StreamRate::reset() {
    kbps_.reset();
    updates_ = 0;
    recentT_.clear();
}

void StreamRate::onTick(const StallTick& tick) {
    recentT_.push_back(tick.bufferedMs);
    while (recentT_.size() > RECENT_BUFFERS)
        recentT_.pop_front();
    // The push above guarantees an element, so both iterators can be dereferenced. Ticks rejected
    // below still belong to the buffer history.
    const auto [low, high] = std::minmax_element(recentT_.begin(), recentT_.end());
    // Only with a steady buffer do the received bytes equal what the stream consumes.
    if (!tick.loading || !tick.playing || saturatingSub(*high, *low) > STEADY_SPREAD_MS) return;
    const double x = tick.kbps();
    // The first sample is taken whole; later ones move the value by a thirtieth of the difference,
    // so 3000 with a sample of 6000 becomes 3100.
    kbps_ = kbps_ ? *kbps_ + (x - *kbps_) / SMOOTHING : x;
    ++updates_;
}

StreamRate::Required StreamRate::effective(std::optional<double> declaredKbps, std::optional<int64_t> bitrate,
                                           std::optional<int> videoHeight) const {
    if (kbps_ && updates_ >= RELIABLE_UPDATES) return {*kbps_, false};
    if (declaredKbps && *declaredKbps > 0) return {*declaredKbps, false};
    // The bitrate is in bit/s, so 4000000 becomes 4000 kbit/s.
    if (bitrate && *bitrate > 0) return {static_cast<double>(*bitrate) / 1000.0, false};
    return {defaultKbps(videoHeight), true};
}

double StreamRate::defaultKbps(std::optional<int> videoHeight) {
    if (!videoHeight) return 5000;
    if (*videoHeight >= 2000) return 25000;
    if (*videoHeight >= 1000) return 8000;
    if (*videoHeight >= 700) return 5000;
    return 3000;
}

} // namespace ondrel
