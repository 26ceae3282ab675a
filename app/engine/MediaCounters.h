#pragma once

#include "app/engine/MediaStatistics.h"
#include "core/health/speed/PlayerByteCount.h"

#include <vector>

namespace ondrel {

// The player's counters of one media as totals since its open. The player hands them out as
// 32-bit numbers that wrap, so a count past 2 GiB would read negative (about 36 minutes at
// 8 Mbit/s); each is unwrapped from one reading to the next. Readings come every half second,
// far within half the counters' range.
class MediaCounters {
public:
    using Reading = MediaStatistics;

    MediaCounters() { restart(); }
    // The counts read the latest reading where it is.
    MediaCounters(const MediaCounters&) = delete;
    MediaCounters& operator=(const MediaCounters&) = delete;

    // A new media: its counters start again from 0.
    void restart();
    // The totals with one more reading of the player's counters.
    Reading totals(const Reading& reading);

private:
    Reading latest_;
    std::vector<PlayerByteCount> counts_;
};

} // namespace ondrel
