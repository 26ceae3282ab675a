/*
 * Computes reopen delays, the badge and the no-retry answer from the arguments alone, without any
 * state.
 */
#include "core/session/retry/RetryPolicy.h"

#include <algorithm>

namespace ondrel {

int RetryPolicy::errorBackoffMs(int n, bool http403) {
    if (http403) return std::min(2500 * std::max(n, 0), 12000);
    return n <= 6 ? 600 * n : 5000;
}

// n = 7 and 8 give 2000 and 4000, raised to 5000; 9 gives 6000 and 21 reaches 30000.
int RetryPolicy::stallBackoffMs(int n) {
    if (n <= 6) return 600 * n;
    // Far beyond the cap the product would overflow; the cap holds.
    return n > 21 ? 30000 : std::clamp(2000 * (n - 6), 5000, 30000);
}

RetryPolicy::Badge RetryPolicy::badge(int attempt, std::optional<int> httpCode) {
    return attempt < maxRetries ? Badge::reconnecting(attempt) : Badge::noAnswer(httpCode);
}

// Without a code the answer is false; for vod and archive the whole range 400 to 499 counts.
bool LoadRetryRule::noInternalRetry(std::optional<int> code, bool vod, bool archive) {
    if (!code) return false;
    if (vod || archive) return *code >= 400 && *code <= 499;
    return std::find(LIVE_NO_RETRY.begin(), LIVE_NO_RETRY.end(), *code) != LIVE_NO_RETRY.end();
}

} // namespace ondrel
