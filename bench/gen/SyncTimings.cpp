/*
 * Times a sync and the index rebuild it triggers separately, adding both to running totals. The
 * constructor redirects the sync's rebuilds to this object's own holder, so run() can drain that
 * holder and charge the wait to the index time.
 */
#include "bench/gen/SyncTimings.h"

#include "core/catalog/CatalogListInput.h"

#include <chrono>

namespace ondrel::bench {

namespace {

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

SyncTimings::SyncTimings(SourceSync& sync) {
    // The callback keeps its own shared_ptr to the holder, so it stays valid if the sync outlives
    // this object.
    sync.setIndexRebuild(
        [holder = holder_](CatalogStore& store, int64_t playlistId, const ChannelAliases& aliases) {
            holder->load(catalogListInput(store, playlistId), playlistId, aliases);
        });
}

SyncReport SyncTimings::run(const std::function<SyncReport()>& sync) {
    const auto start = std::chrono::steady_clock::now();
    SyncReport report = sync();
    syncMs_ += millisSince(start);
    const auto indexStart = std::chrono::steady_clock::now();
    // The read the sync queued queues the build behind itself: wait for both.
    holder_->drain();
    holder_->drain();
    indexMs_ += millisSince(indexStart);
    ++runs_;
    return report;
}

} // namespace ondrel::bench
