/*
 * Answers which open surfaces keep a report box or card away, and tracks the last input and the
 * end of a cover.
 */
#include "core/reports/report/ReportBoxGuard.h"

#include "core/base/Saturating.h"

namespace ondrel {

bool ReportBoxGuard::Surfaces::coversCard() const {
    return overlayOpen || welcome || dialog || sidePanel || recentPanel || epgInfo || komfortList ||
           komfortHome || komfortSettings || komfortPick || komfortCatchup || komfortGate;
}

bool ReportBoxGuard::Surfaces::anyOpen() const {
    return coversCard() || osdBand || komfortBand || zapNav;
}

int64_t InputClock::sinceMs(int64_t now) const {
    return saturatingSub(now, last_);
}

bool CoverEdge::update(bool covered) {
    // The old state must be read before it is overwritten, or the edge would be lost.
    const bool uncovered = covered_ && !covered;
    covered_ = covered;
    return uncovered;
}

} // namespace ondrel
