#pragma once

#include "core/lists/index/ListIndexHolder.h"
#include "core/sources/sync/SourceSync.h"

#include <functional>
#include <memory>

// A sync's own time and that of the list-index rebuild it asks for, measured apart and both
// inside the timed run: the list the program shows waits for both.
namespace ondrel::bench {

class SyncTimings {
public:
    // The sync's rebuilds go to a holder of this object's own, so no index built by an earlier
    // run answers them from its cache.
    explicit SyncTimings(SourceSync& sync);

    // Runs the sync, then waits for the rebuild it asked for.
    SyncReport run(const std::function<SyncReport()>& sync);

    // Means over the runs so far, in milliseconds.
    double syncMs() const { return runs_ == 0 ? 0 : syncMs_ / runs_; }
    double indexMs() const { return runs_ == 0 ? 0 : indexMs_ / runs_; }

private:
    std::shared_ptr<ListIndexHolder> holder_ = ListIndexHolder::create();
    double syncMs_ = 0;
    double indexMs_ = 0;
    int runs_ = 0;
};

} // namespace ondrel::bench
