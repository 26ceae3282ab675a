#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"

#include <cstdint>
#include <optional>

// The rules and figures of catch-up replay, shared by the live session's transport and the
// live screen's guide list. Every number in seconds may be any double: a NaN, an infinity or a
// value past every programme comes back finite and in range, so no integer conversion after
// these rules can overflow.
namespace ondrel::Archive {

// The catch-up band's back and forward step.
inline constexpr double seekStep = 30;
// The arrow keys' step in catch-up mode.
inline constexpr double tapSeek = 10;
// Quiet time before a relative seek goes to the player.
inline constexpr int64_t seekCommitMs = 500;
// The farthest seek target: far beyond any programme, yet its milliseconds and microseconds
// still fit 64 bits.
inline constexpr double longestSec = 1e9;

// What a failed catch-up stream leads to.
enum class ErrorAction { showUnavailable, retryOnce403, retry };

// An ended programme with a title, of a channel with an archive, that started inside the
// channel's archive days (no limit with 0 days or fewer).
bool playable(const EpgEvent& event, const Channel& channel, int64_t nowSec);

// The length a seek is measured against: the player's when it knows one, else the programme's
// (0 for a programme that ends before it starts), at most longestSec.
double virtualDuration(const EpgEvent& event, std::optional<double> engineDuration);

// The target of a relative seek: from the pending target, else the position, moved by delta;
// never below 0 nor past a known duration (nor past longestSec). A NaN counts as 0.
double nudge(std::optional<double> pending, double position, double delta, std::optional<double> duration);

// Whole minutes of a length in seconds, rounded towards zero; 1 for anything under a minute
// (and for a NaN), at most longestSec / 60.
int64_t minutes(double seconds);
// The length of the programme in the timeshift address.
int64_t durationMin(const EpgEvent& event);

// No code retries; a first 403 is retried once; any other 4xx is final; everything else retries.
ErrorAction errorAction(std::optional<int> http, bool already403Retried);

} // namespace ondrel::Archive
