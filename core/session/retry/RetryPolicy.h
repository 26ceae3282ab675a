#pragma once

#include "core/session/retry/RetryBadge.h"

#include <array>
#include <optional>

namespace ondrel {

// The back-off of live and catch-up reopens and the retry badge.
namespace RetryPolicy {

using Badge = RetryBadge;

// From the sixth retry on a source counts as not answering.
inline constexpr int maxRetries = 6;
inline constexpr int liveRetryShown = 5;

// 2500 ms steps up to 12 s for HTTP 403; otherwise 600 ms steps up to 3.6 s, then 5 s.
int errorBackoffMs(int n, bool http403);
// 600 ms steps up to 3.6 s, then 2 s steps from 5 s up to 30 s.
int stallBackoffMs(int n);
Badge badge(int attempt, std::optional<int> httpCode);

} // namespace RetryPolicy

// Which refusals a player should not retry by itself.
namespace LoadRetryRule {

inline constexpr std::array<int, 6> LIVE_NO_RETRY{401, 403, 404, 410, 451, 458};

bool noInternalRetry(std::optional<int> code, bool vod, bool archive);

} // namespace LoadRetryRule

} // namespace ondrel
