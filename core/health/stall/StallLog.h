#pragma once

#include "core/base/Clock.h"
#include "core/health/stall/ReportTrigger.h"
#include "core/health/stall/StallCluster.h"
#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class WitnessBook;

// The stalls of the last 24 hours as clusters: whether stalls are frequent, and whether their
// pattern calls for a connection report.
class StallLog {
public:
    static constexpr int64_t MERGE_MS = 60'000;
    static constexpr int64_t MAX_STALL_MS = 300'000;
    static constexpr int64_t F_WINDOW_MS = 600'000;
    static constexpr size_t MAX = 200;
    static constexpr int64_t KEEP_MS = 86'400'000;

    // Reads the uptime. witnesses may be null; both must outlive the log.
    StallLog(const Clock& clock, const WitnessBook* witnesses, std::function<bool()> episodeActive);

    // durationMs: how long the stall had run when confirmed; stallStartMs -1 = unknown.
    void onStall(int64_t channelId, std::optional<std::string> host, StallTrace trace, bool ownCaused,
                 bool warmup, std::optional<int64_t> atMs, bool sEvent, std::optional<std::string> copyId,
                 int64_t durationMs, int64_t stallStartMs);
    void onStallEnded(std::optional<int64_t> at = std::nullopt);
    bool frequent(const std::string& netKey, std::optional<int64_t> now = std::nullopt);
    ReportTrigger::Result reportPattern(std::optional<int64_t> now = std::nullopt,
                                        std::optional<bool> episodeOpen = std::nullopt) const;
    std::vector<StallTrace> reportTraces(std::optional<int64_t> now = std::nullopt) const;
    void release() { latched_ = false; }
    size_t clusterCount() const { return clusters_.size(); }
    void reset();

    const std::vector<StallCluster>& clusters() const { return clusters_; }
    bool latched() const { return latched_; }

private:
    static void closeOpenStall(StallCluster& cluster, int64_t at);
    bool episodeActive() const { return episodeActive_ && episodeActive_(); }

    const Clock& clock_;
    const WitnessBook* witnesses_;
    std::function<bool()> episodeActive_;
    std::vector<StallCluster> clusters_;
    bool latched_ = false;
};

} // namespace ondrel
