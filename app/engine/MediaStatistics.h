#pragma once

#include <cstdint>

namespace ondrel {

// The player's counters of the current media, as the controller reads them.
struct MediaStatistics {
    int64_t readBytes = 0;
    int64_t decodedAudio = 0;
    int64_t displayedPictures = 0;
    int64_t lostPictures = 0;
    int64_t playedAudioBuffers = 0;
};

} // namespace ondrel
