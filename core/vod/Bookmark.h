#pragma once

#include <cstdint>
#include <optional>

// What a reported playback position does to the stored resume point.
namespace ondrel::Bookmark {

// At or past this share of the duration the title counts as finished.
inline constexpr double finishFraction = 0.95;
// A position of at least this many seconds, or at least this share of the duration, is kept.
inline constexpr double minSeconds = 60;
inline constexpr double minFraction = 0.05;
// How often a playing session reports its position, in milliseconds.
inline constexpr int64_t saveEveryMs = 15000;

enum class Decision { ignore, finished, save, clear };

// Without a known, positive, finite duration, or with a position that is not finite, nothing
// is known about the position: ignore.
Decision decide(double positionSec, std::optional<double> durationSec);

} // namespace ondrel::Bookmark
