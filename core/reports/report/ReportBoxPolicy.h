#pragma once

#include "core/reports/report/ConnectionReport.h"
#include "core/reports/report/ReportBoxEntry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ondrel {

// Whether a report box is shown now: not at a bad moment, not twice for one episode or on
// one network in one local day, and not for the same cause within a week.
struct ReportBoxPolicy {
    static constexpr int64_t MIN_PLAYBACK_MS = 10'000;
    static constexpr int64_t NO_KEY_MS = 3'000;
    static constexpr int64_t SAME_CAUSE_DAYS = 7;
    static constexpr int64_t SAME_CAUSE_MS = 604'800'000;

    enum class Reason {
        SHOW,
        NO_BOX_VERDICT,
        A10_OFF,
        PLAYBACK_TOO_SHORT,
        KEY_RECENT,
        OVERLAY_OPEN,
        NETWORK_TODAY,
        SAME_CAUSE_7D,
        EPISODE_ALREADY,
    };

    struct Decision {
        bool show = false;
        bool recordKept = false; // false only for a verdict without a box
        Reason reason = Reason::NO_BOX_VERDICT;
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    static std::string_view name(Reason reason);

    // networkKey must be in the form the history keeps (ReportHistoryStore::privateKey).
    static Decision decide(const ReportVerdict& verdict, bool a10Enabled, const std::string& networkKey,
                           int64_t episodeId, int64_t nowWallMs, int64_t zoneOffsetMs,
                           int64_t playbackUninterruptedMs, int64_t lastKeyAgoMs, bool overlayOpen,
                           std::span<const ReportBoxEntry> history);
};

} // namespace ondrel
