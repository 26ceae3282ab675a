/*
 * Builds a cluster from its first stall; the copies, counted time and open-stall fields keep their
 * defaults for StallLog to fill.
 */
#include "core/health/stall/StallCluster.h"

namespace ondrel {

StallCluster::StallCluster(int64_t channelId, std::optional<std::string> host, int64_t startMs,
                           int64_t lastMs, StallTrace trace, bool ownCaused, bool warmup)
    : channelId(channelId)
    , host(std::move(host))
    , startMs(startMs)
    , lastMs(lastMs)
    , trace(trace)
    , ownCaused(ownCaused)
    , warmup(warmup) {}

} // namespace ondrel
