/*
 * Keeps one running count per player counter, each reading its value from the shared latest_
 * through a pointer to member.
 */
#include "app/engine/MediaCounters.h"

namespace ondrel {

namespace {

using Reading = MediaCounters::Reading;

// The order links counts_[k] to its field, so restart and totals both follow this table.
constexpr int64_t Reading::*kCounters[] = {&Reading::readBytes, &Reading::decodedAudio,
                                           &Reading::displayedPictures, &Reading::lostPictures,
                                           &Reading::playedAudioBuffers};

} // namespace

void MediaCounters::restart() {
    latest_ = Reading{};
    counts_.clear();
    // Each count takes its start now, from a reading of 0.
    for (const auto counter : kCounters)
        counts_.emplace_back([this, counter] { return latest_.*counter; });
}

MediaCounters::Reading MediaCounters::totals(const Reading& reading) {
    // Stored first, because sinceStart reads it through the callbacks.
    latest_ = reading;
    Reading out;
    for (size_t k = 0; k < counts_.size(); ++k)
        out.*kCounters[k] = counts_[k].sinceStart();
    return out;
}

} // namespace ondrel
