/*
 * Pure transitions between retry states: each returns a new value and leaves its input alone.
 */
#include "core/session/retry/ManualRetryState.h"

namespace ondrel::ManualRetryState {

S afterManualRetry() {
    return S{.playRetries = 0, .noAnswerActive = false, .liveReconnecting = true};
}

bool noAnswerShown(int retries, int limit) {
    // With a limit of 3, the third failure stays hidden and the fourth shows.
    return retries > limit;
}

S onError(const S& state, int limit) {
    const int retries = state.playRetries + 1;
    return S{
        .playRetries = retries, .noAnswerActive = noAnswerShown(retries, limit), .liveReconnecting = true};
}

} // namespace ondrel::ManualRetryState
