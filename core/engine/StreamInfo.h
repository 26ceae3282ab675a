#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The technical facts of the running stream, kept current by the engine every half second
// and polled by the sessions. A default-made record is the reset value. Texts are UTF-8.
struct StreamInfo {
    // One en dash: the tracks of that kind are not described yet.
    static inline const std::string notDescribed = "\u2013";

    std::string video = notDescribed;
    std::string audio = notDescribed;
    std::optional<int64_t> firstFrameMs;
    int64_t displayedPictures = 0;
    int64_t lostPictures = 0;
    int64_t decodedAudio = 0;
    int64_t playedAudioBuffers = 0;
    int64_t readBytes = 0;
    // The engine never writes the next three; they keep their reset values.
    int64_t stalls = 0;
    double observedBitrate = 0;
    std::optional<double> bufferAhead;
    double videoW = 0;
    double videoH = 0;

    // Whether the counters show a first picture, or an audio-only start past one second.
    static bool firstFrameEvidence(const StreamInfo& info, bool hasVideoOutput, double position);

    // Doubles compare by value, so a NaN never compares equal.
    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;
};

} // namespace ondrel
