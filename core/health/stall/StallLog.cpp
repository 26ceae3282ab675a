/*
 * Groups stalls into clusters per channel and judges from them whether stalls are frequent and
 * what to report. onStall() extends the channel's newest cluster or starts another, counting the
 * length known so far; onStallEnded() adds the rest. frequent() latches its answer for as long as
 * the episode is active, so it does not flip as clusters age out of the window.
 */
#include "core/health/stall/StallLog.h"

#include "core/base/Saturating.h"
#include "core/health/stall/WitnessBook.h"

#include <algorithm>
#include <set>

namespace ondrel {

StallLog::StallLog(const Clock& clock, const WitnessBook* witnesses, std::function<bool()> episodeActive)
    : clock_(clock)
    , witnesses_(witnesses)
    , episodeActive_(std::move(episodeActive)) {}

void StallLog::closeOpenStall(StallCluster& c, int64_t at) {
    // A stall from 10000 to 14000 with 1500 already counted adds 2500. An end before the start
    // counts as zero length.
    if (c.openStartMs < 0) return;
    // A stall counts with its real length, capped, less what was counted at confirmation.
    const int64_t span = std::min(std::max<int64_t>(saturatingSub(at, c.openStartMs), 0), MAX_STALL_MS);
    if (span > c.openCounted) c.stallMs = saturatingAdd(c.stallMs, span - c.openCounted);
    c.openStartMs = -1;
    c.openCounted = 0;
}

void StallLog::onStall(int64_t channelId, std::optional<std::string> host, StallTrace trace, bool ownCaused,
                       bool warmup, std::optional<int64_t> atMs, bool sEvent,
                       std::optional<std::string> copyId, int64_t durationMs, int64_t stallStartMs) {
    const int64_t now = atMs ? *atMs : clock_.uptimeMs();
    if (sEvent) return;
    const int64_t d = std::max<int64_t>(durationMs, 0);

    // Searches from the back, because clusters are appended and only the channel's newest one may
    // grow.
    const auto found = std::find_if(clusters_.rbegin(), clusters_.rend(),
                                    [channelId](const StallCluster& c) { return c.channelId == channelId; });
    if (found != clusters_.rend()) {
        StallCluster& c = *found;
        // Measured from the latest stall, not the first, so stalls at 0, 50 and 100 s form one
        // cluster.
        if (saturatingSub(now, c.lastMs) <= MERGE_MS) {
            c.lastMs = now;
            // Sticky: later stalls do not undo it, and frequent() then ignores the whole cluster.
            if (trace == StallTrace::K_HARD) c.trace = StallTrace::K_HARD;
            if (copyId && std::find(c.copies.begin(), c.copies.end(), *copyId) == c.copies.end())
                c.copies.push_back(*copyId);
            // A stall still running is counted when it ends.
            if (c.openStartMs < 0) {
                c.stallMs = saturatingAdd(c.stallMs, d);
                if (stallStartMs >= 0) {
                    c.openStartMs = stallStartMs;
                    c.openCounted = d;
                }
            }
            return;
        }
        // Settles the old cluster's running stall now, or onStallEnded() would later stretch it
        // over the new cluster's time as well.
        closeOpenStall(c, now);
    }

    StallCluster c(channelId, std::move(host), now, now, trace, ownCaused, warmup);
    if (copyId) c.copies.push_back(*copyId);
    c.stallMs = d;
    if (stallStartMs >= 0) {
        c.openStartMs = stallStartMs;
        c.openCounted = d;
    }
    clusters_.push_back(std::move(c));
    std::erase_if(clusters_,
                  [now](const StallCluster& x) { return saturatingSub(now, x.startMs) > KEEP_MS; });
    // The oldest clusters sit at the front, so the newest MAX remain.
    if (clusters_.size() > MAX) clusters_.erase(clusters_.begin(), clusters_.end() - MAX);
}

void StallLog::onStallEnded(std::optional<int64_t> atArg) {
    const int64_t at = atArg ? *atArg : clock_.uptimeMs();
    // The call names no channel, so the running stalls of all clusters end together.
    for (StallCluster& c : clusters_)
        closeOpenStall(c, at);
}

bool StallLog::frequent(const std::string& netKey, std::optional<int64_t> nowArg) {
    const int64_t now = nowArg ? *nowArg : clock_.uptimeMs();
    // The latch is dropped only once the episode is over, and the clusters are then judged anew.
    if (latched_) {
        if (episodeActive()) return true;
        latched_ = false;
    }
    std::set<int64_t> channels;
    size_t count = 0;
    for (const StallCluster& c : clusters_) {
        // Hard source errors, stalls from the program's own test and warm-up stalls say nothing
        // about the line.
        if (saturatingSub(now, c.startMs) > F_WINDOW_MS || c.trace == StallTrace::K_HARD || c.ownCaused ||
            c.warmup)
            continue;
        ++count;
        channels.insert(c.channelId);
    }
    // Two channels with one cluster each are enough; a single channel needs three clusters and no
    // clean witness from another.
    if (channels.size() >= 2) {
        latched_ = true;
    } else if (channels.size() == 1 && count > 2) {
        // One channel stalling while another plays cleanly here points at that channel, not the line.
        const bool otherClean = witnesses_ && witnesses_->otherChannelWitnessSince(
                                                  netKey, *channels.begin(), saturatingSub(now, F_WINDOW_MS));
        if (!otherClean) latched_ = true;
    }
    return latched_;
}

ReportTrigger::Result StallLog::reportPattern(std::optional<int64_t> now,
                                              std::optional<bool> episodeOpen) const {
    return ReportTrigger::evaluate(clusters_, now ? *now : clock_.uptimeMs(),
                                   episodeOpen ? *episodeOpen : episodeActive());
}

std::vector<StallTrace> StallLog::reportTraces(std::optional<int64_t> nowArg) const {
    const int64_t now = nowArg ? *nowArg : clock_.uptimeMs();
    std::vector<StallTrace> traces;
    // Gives one trace per cluster, in the order they were added, however many stalls were merged
    // into it.
    for (const StallCluster& c : clusters_)
        if (ReportTrigger::inWindow(c, now)) traces.push_back(c.trace);
    return traces;
}

void StallLog::reset() {
    // Dropped together with the latch, or frequent() could stay true without a cluster behind it.
    clusters_.clear();
    latched_ = false;
}

} // namespace ondrel
