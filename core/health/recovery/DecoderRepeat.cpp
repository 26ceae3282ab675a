#include "core/health/recovery/DecoderRepeat.h"

#include "core/base/Saturating.h"

namespace ondrel {

DecoderRepeat::DecoderRepeat(int64_t windowMs, int64_t refreshMs)
    : windowMs_(windowMs)
    , refreshMs_(refreshMs) {}

bool DecoderRepeat::noteAndCheck(std::optional<int64_t> channel, int64_t now) {
    const int64_t sinceLast = saturatingSub(now, lastAt_);
    const bool repeat =
        channel && lastCh_ && *channel == *lastCh_ && sinceLast >= 0 && sinceLast <= windowMs_;
    if (repeat && incidentOpen_) {
        lastAt_ = now;
        if (acted_ || saturatingSub(now, incidentAt_) < refreshMs_) return false;
        acted_ = true;
        return true;
    }
    // A first error, another channel, a gap beyond the window, or a repeat after the incident
    // was resolved: a new incident starts here.
    lastCh_ = channel;
    lastAt_ = now;
    incidentAt_ = now;
    incidentOpen_ = channel.has_value();
    acted_ = repeat;
    return repeat;
}

void DecoderRepeat::onResolved(std::optional<int64_t> channel) {
    if (channel && lastCh_ && *channel == *lastCh_) incidentOpen_ = false;
}

void DecoderRepeat::reset() {
    lastCh_.reset();
    lastAt_ = UNSET;
    incidentAt_ = UNSET;
    incidentOpen_ = false;
    acted_ = false;
}

} // namespace ondrel
