#pragma once

#include "core/engine/ErrorBucket.h"

#include <optional>

namespace ondrel {

// What a live preview could say about its stream, for front ends that show it.
enum class PreviewStatus { cantPlay, audio, offline };

namespace PreviewStatusRule {

// First match: a failed stream of a format error cannot play; an audio error (failed or not)
// is audio; a stall while offline is offline; else nothing to say.
std::optional<PreviewStatus> of(bool stalled, bool failed, const std::optional<ErrorBucket>& bucket,
                                bool online);
// A dead preview opens again when the network has just come back.
bool shouldReopen(bool wasOnline, bool online, bool dead);

} // namespace PreviewStatusRule
} // namespace ondrel
