/*
 * Decides from the caller's timestamps how long the signal bars stay once the display has closed,
 * and how they fade. A time of -1 means unset.
 */
#include "core/session/live/SignalBarsHold.h"

#include <algorithm>

namespace ondrel {

void SignalBarsHold::onChannelStart(int64_t nowMs) {
    warmStart_ = nowMs;
    realAt_ = -1;
}

void SignalBarsHold::onLevel(std::optional<int> level, int64_t nowMs) {
    hasBars = level.has_value();
    // Only the first level above 0 since the channel start counts; a 0 gives bars but no real
    // signal.
    if (level && *level > 0 && warmStart_ >= 0 && realAt_ < 0) realAt_ = nowMs;
}

void SignalBarsHold::onOsdShown(int64_t nowMs) {
    if (osdOpen_) return;
    osdOpen_ = true;
    openAt_ = nowMs;
}

// openAt_ stays, as the hold is measured from the opening, not from the hiding.
void SignalBarsHold::onOsdHidden() {
    osdOpen_ = false;
}

void SignalBarsHold::cancel() {
    osdOpen_ = false;
    openAt_ = -1;
}

std::optional<int64_t> SignalBarsHold::deadline() const {
    if (openAt_ < 0) return std::nullopt;
    int64_t end = openAt_ + MIN_VISIBLE_MS;
    if (warmStart_ >= 0) {
        int64_t warmEnd = warmStart_ + WARM_CAP_MS;
        // A real level can shorten the warm-up but never extend it past its cap.
        if (realAt_ >= 0) warmEnd = std::min(warmEnd, realAt_ + REAL_GRACE_MS);
        end = std::max(end, warmEnd);
    }
    return end;
}

bool SignalBarsHold::mayShow() const {
    return enabled && holdAfterOsd && hasBars && !suppressed && !osdOpen_ && openAt_ >= 0;
}

double SignalBarsHold::pillAlpha(int64_t nowMs) const {
    if (!mayShow()) return 0;
    const int64_t end = *deadline();
    if (nowMs < end) return 1;
    // A quarter of FADE_MS past the end gives 0.75.
    if (nowMs < end + FADE_MS) return 1 - static_cast<double>(nowMs - end) / static_cast<double>(FADE_MS);
    return 0;
}

std::optional<int64_t> SignalBarsHold::nextChangeIn(int64_t nowMs) const {
    if (!mayShow()) return std::nullopt;
    const int64_t end = *deadline();
    if (nowMs < end) return end - nowMs;
    if (nowMs < end + FADE_MS) return end + FADE_MS - nowMs;
    return std::nullopt;
}

} // namespace ondrel
