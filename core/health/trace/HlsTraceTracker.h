/*
 * Holds at most one open segment load, a bounded history of completed ones, and the latest
 * playlist and error times, from which a stall class can be asked for. The caller passes in the
 * times, so they must all come from one clock.
 */
#pragma once

#include "core/health/trace/StallTrace.h"
#include "core/health/trace/StallTraceHls.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>

namespace ondrel {

// Follows the segment loads of a segmented stream for StallTraceHls.
class HlsTraceTracker {
public:
    // The limit is inclusive: an error at 5000 still counts at 15000 but not at 15001.
    static constexpr int64_t HTTP_ERROR_MS = 10'000;
    static constexpr int TRACK_UNKNOWN = -1;
    static constexpr int TRACK_DEFAULT = 0;
    static constexpr int TRACK_VIDEO = 2;

    explicit HlsTraceTracker(size_t maxSegs);

    void onSegmentStarted(int64_t startMs, int64_t durationMs);
    void onTick(int64_t nowMs, bool gotBytes);
    void onSegmentCompleted(int64_t nowMs);
    void onSegmentEnded();
    void onPlaylist(int64_t nowMs, int64_t mediaSequence, int64_t targetDurationMs);
    void onHttpError(int64_t nowMs);
    int64_t playlistUnchangedMs(int64_t nowMs) const;
    int64_t silentOpenMs(int64_t nowMs) const;
    static bool countsAsSegment(bool isMedia, int trackType);
    void reset();
    StallTrace classify(int64_t nowMs) const;

    const std::deque<StallTraceHls::Seg>& done() const { return done_; }
    int64_t targetMs() const { return targetMs_; }

private:
    struct Open {
        int64_t durationMs = 0;
        int64_t startAt = 0;
        // -1 means no byte has been seen, which silentOpenMs and classify test before using the
        // times.
        int64_t firstByteAt = -1;
        int64_t lastByteAt = -1;
    };

    size_t maxSegs_;
    std::deque<StallTraceHls::Seg> done_;
    std::optional<Open> open_;
    // The lowest value stands for no playlist yet, so a first playlist with sequence 0 still
    // registers as a change.
    int64_t seq_ = std::numeric_limits<int64_t>::min();
    int64_t seqChangedAt_ = -1;
    int64_t targetMs_ = 0;
    int64_t httpErrAt_ = -1;
};

} // namespace ondrel
