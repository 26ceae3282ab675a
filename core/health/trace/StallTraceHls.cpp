/*
 * Classifies a segmented stall by ordered checks: HTTP error, stale playlist, an open load gone
 * silent, then two slow loads in a row. Only the last two segments are looked at, so the span must
 * be oldest first.
 */
#include "core/health/trace/StallTraceHls.h"

#include "core/base/Saturating.h"

namespace ondrel {

double StallTraceHls::tau(const Seg& seg, int64_t nowMs) {
    if (seg.durationMs <= 0) return 0;
    // An open load is measured up to now, so its ratio grows while it waits: 6000 ms since the
    // first byte of a 4000 ms segment gives 1.5.
    const int64_t end = seg.done ? seg.lastByteAt : nowMs;
    return static_cast<double>(saturatingSub(end, seg.firstByteAt)) / static_cast<double>(seg.durationMs);
}

StallTrace StallTraceHls::classify(std::span<const Seg> segments, int64_t nowMs, int64_t playlistUnchangedMs,
                                   int64_t targetDurationMs, bool httpError) {
    if (httpError) return StallTrace::K_HARD;
    // A live playlist that has not moved for three target durations has gone stale.
    if (targetDurationMs > 0 &&
        saturatingAdd(targetDurationMs, saturatingAdd(targetDurationMs, targetDurationMs)) <
            playlistUnchangedMs)
        return StallTrace::K_HARD;
    if (segments.empty()) return StallTrace::U;
    const Seg& last = segments.back();
    if (!last.done && saturatingSub(nowMs, last.lastByteAt) >= CLIFF_MS) return StallTrace::K_CLIFF;
    // One slow segment isn't enough for A; both of the last two must reach the limit.
    if (segments.size() >= 2) {
        const Seg& previous = segments[segments.size() - 2];
        if (previous.durationMs > 0 && tau(previous, nowMs) >= TAU_STARVE && last.durationMs > 0 &&
            tau(last, nowMs) >= TAU_STARVE)
            return StallTrace::A;
    }
    return StallTrace::U;
}

} // namespace ondrel
