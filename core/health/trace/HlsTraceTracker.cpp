/*
 * Turns the load events of a segmented stream into the input of StallTraceHls::classify. A load is
 * opened by onSegmentStarted, stamped by onTick, then either moved to the bounded history by
 * onSegmentCompleted or discarded by onSegmentEnded. Playlist changes and HTTP errors leave only
 * their latest time, and classify combines all of this without changing it.
 */
#include "core/health/trace/HlsTraceTracker.h"

#include "core/base/Saturating.h"

#include <vector>

namespace ondrel {

HlsTraceTracker::HlsTraceTracker(size_t maxSegs)
    : maxSegs_(maxSegs) {}

void HlsTraceTracker::onSegmentStarted(int64_t startMs, int64_t durationMs) {
    open_ = Open{durationMs, startMs};
}

void HlsTraceTracker::onTick(int64_t nowMs, bool gotBytes) {
    if (!open_ || !gotBytes) return;
    // The first byte time is set once per load, while the last one moves with each tick that
    // brought bytes.
    if (open_->firstByteAt < 0) open_->firstByteAt = nowMs;
    open_->lastByteAt = nowMs;
}

void HlsTraceTracker::onSegmentCompleted(int64_t nowMs) {
    if (!open_) return;
    // A load that finished before a tick saw its bytes has no first byte time, so its start is
    // used: started at 1000 and completed at 1400, it counts as 400 ms.
    const int64_t first = open_->firstByteAt >= 0 ? open_->firstByteAt : open_->startAt;
    done_.push_back(StallTraceHls::Seg{open_->durationMs, first, nowMs, true});
    while (done_.size() > maxSegs_)
        done_.pop_front();
    open_.reset();
}

void HlsTraceTracker::onSegmentEnded() {
    open_.reset();
}

void HlsTraceTracker::onPlaylist(int64_t nowMs, int64_t mediaSequence, int64_t targetDurationMs) {
    if (targetDurationMs > 0) targetMs_ = targetDurationMs;
    // Only a different sequence restarts the age; reloading the same one lets playlistUnchangedMs
    // grow.
    if (mediaSequence != seq_) {
        seq_ = mediaSequence;
        seqChangedAt_ = nowMs;
    }
}

void HlsTraceTracker::onHttpError(int64_t nowMs) {
    httpErrAt_ = nowMs;
}

int64_t HlsTraceTracker::playlistUnchangedMs(int64_t nowMs) const {
    if (seqChangedAt_ < 0) return 0;
    return saturatingSub(nowMs, seqChangedAt_);
}

int64_t HlsTraceTracker::silentOpenMs(int64_t nowMs) const {
    if (!open_ || open_->lastByteAt < 0) return 0;
    return saturatingSub(nowMs, open_->lastByteAt);
}

bool HlsTraceTracker::countsAsSegment(bool isMedia, int trackType) {
    return isMedia && (trackType == TRACK_UNKNOWN || trackType == TRACK_DEFAULT || trackType == TRACK_VIDEO);
}

void HlsTraceTracker::reset() {
    done_.clear();
    open_.reset();
    seq_ = std::numeric_limits<int64_t>::min();
    seqChangedAt_ = -1;
    targetMs_ = 0;
    httpErrAt_ = -1;
}

StallTrace HlsTraceTracker::classify(int64_t nowMs) const {
    std::vector<StallTraceHls::Seg> segments(done_.begin(), done_.end());
    // The open load goes last because the classifier takes the back as the newest. Before its
    // first byte it is left out, as it has no times to measure from.
    if (open_ && open_->firstByteAt >= 0)
        segments.push_back(
            StallTraceHls::Seg{open_->durationMs, open_->firstByteAt, open_->lastByteAt, false});
    const bool httpError = httpErrAt_ >= 0 && saturatingSub(nowMs, httpErrAt_) <= HTTP_ERROR_MS;
    return StallTraceHls::classify(segments, nowMs, playlistUnchangedMs(nowMs), targetMs_, httpError);
}

} // namespace ondrel
