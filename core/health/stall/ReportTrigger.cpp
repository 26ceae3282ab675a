/*
 * Scans the stall clusters once, keeping those that count and started in the last 30 minutes, and
 * gathers totals, distinct channels and distinct copies per channel. The two patterns and the
 * ongoing flag are then derived from these. Clusters may come in any order, since only sums, sets
 * and a maximum are built.
 */
#include "core/health/stall/ReportTrigger.h"

#include "core/base/Saturating.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace ondrel {

bool ReportTrigger::counts(const StallCluster& c) {
    const bool traceCounts = c.trace == StallTrace::A || c.trace == StallTrace::A_CUT ||
                             c.trace == StallTrace::K_CLIFF || c.trace == StallTrace::U;
    return traceCounts && !c.ownCaused && !c.warmup;
}

bool ReportTrigger::inWindow(const StallCluster& c, int64_t now) {
    const int64_t age = saturatingSub(now, c.startMs);
    // A start later than now gives a negative age and is left out.
    return age >= 0 && age <= WINDOW_MS && counts(c);
}

ReportTrigger::Result ReportTrigger::evaluate(std::span<const StallCluster> clusters, int64_t now,
                                              bool ongoing) {
    Result r;
    std::set<int64_t> channels;
    std::map<int64_t, std::set<std::string>> copiesByChannel;
    int64_t latest = 0;
    bool any = false;
    for (const StallCluster& c : clusters) {
        if (!inWindow(c, now)) continue;
        ++r.clusterCount;
        channels.insert(c.channelId);
        copiesByChannel[c.channelId].insert(c.copies.begin(), c.copies.end());
        r.totalStallMs = saturatingAdd(r.totalStallMs, c.stallMs);
        // The first match is taken as it is, so the initial 0 never competes with real times.
        latest = any ? std::max(latest, c.lastMs) : c.lastMs;
        any = true;
    }
    r.channelCount = static_cast<int64_t>(channels.size());
    const bool enough = r.clusterCount >= MIN_CLUSTERS;
    r.r1 = enough && r.channelCount >= 2;
    // The copies must differ within one channel: two channels with one copy each don't meet this.
    r.r2 = enough && std::any_of(copiesByChannel.begin(), copiesByChannel.end(),
                                 [](const auto& entry) { return entry.second.size() >= 2; });
    r.ongoing = ongoing && any && r.totalStallMs >= ONGOING_MIN_STALL_MS &&
                saturatingSub(now, latest) <= ONGOING_LAST_MS;
    return r;
}

} // namespace ondrel
