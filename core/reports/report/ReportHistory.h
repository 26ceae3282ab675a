#pragma once

#include "core/reports/report/ReportBoxEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

// Fourteen local days of bad-line findings (day, network, episode) and of shown report boxes,
// with their text form: "L|<day>|<key>|<episode>" and "B|<wallMs>|<key>|<who>|<kind>|<episode>"
// lines, all line-bad entries first. A key may itself hold "|": the fixed fields are read from
// both ends.
class ReportHistory {
public:
    static constexpr int64_t KEEP_DAYS = 14;
    static constexpr size_t MAX_LINE_BAD = 60;
    static constexpr size_t MAX_BOXES = 40;
    static constexpr int64_t DAY_MS = 86'400'000;

    struct LineBad {
        int64_t day = 0;
        std::string networkKey;
        int64_t episodeId = 0;
        friend bool operator==(const LineBad&, const LineBad&) = default;
    };

    // The local day number, rounded towards minus infinity.
    static int64_t dayOf(int64_t wallMs, int64_t zoneOffsetMs);

    // Unreadable lines are skipped one by one; the result is bounded.
    static ReportHistory decode(const std::optional<std::string>& text);
    std::string encode() const;

    void prune(int64_t nowWallMs, int64_t zoneOffsetMs);
    void bound();
    void markLineBad(const std::string& networkKey, int64_t episodeId, int64_t nowWallMs,
                     int64_t zoneOffsetMs);
    void addBox(const ReportBoxEntry& entry, int64_t zoneOffsetMs);
    // Distinct episodes and distinct days of the network's findings of the last 14 days.
    std::pair<int64_t, int64_t> lineBadCounts(const std::string& networkKey, int64_t nowWallMs,
                                              int64_t zoneOffsetMs) const;
    bool isEmpty() const { return lineBad.empty() && boxes.empty(); }

    std::vector<LineBad> lineBad;      // oldest first
    std::vector<ReportBoxEntry> boxes; // oldest first
};

} // namespace ondrel
