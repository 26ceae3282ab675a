/*
 * Reduces the stream's error and network state to one status, and detects the change from offline
 * to online.
 */
#include "core/session/overlay/PreviewStatus.h"

namespace ondrel::PreviewStatusRule {

std::optional<PreviewStatus> of(bool stalled, bool failed, const std::optional<ErrorBucket>& bucket,
                                bool online) {
    // Without a bucket the kind is empty and equals neither kind below, so only the offline check
    // can match.
    const auto kind = bucket ? std::optional(bucket->kind()) : std::nullopt;
    if (failed && kind == ErrorBucket::Kind::format) return PreviewStatus::cantPlay;
    if (kind == ErrorBucket::Kind::audio) return PreviewStatus::audio;
    if (stalled && !online) return PreviewStatus::offline;
    return std::nullopt;
}

bool shouldReopen(bool wasOnline, bool online, bool dead) {
    return online && dead && !wasOnline;
}

} // namespace ondrel::PreviewStatusRule
