#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {
struct ResumeRow;
}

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

// The length a position is judged against: the engine's when it gives a finite one above 0,
// else the details' (a transport stream over HTTP has none the engine can tell).
std::optional<double> length(std::optional<double> engineSec, std::optional<double> detailsSec);

// Whether a stored resume point lies within 0 and its length; any other is damage.
bool inRange(const ResumeRow& row);

} // namespace ondrel::Bookmark
