#pragma once

// The retry count of a manual-retry flow and whether its no-answer state shows.
namespace ondrel::ManualRetryState {

struct S {
    int playRetries = 0;
    bool noAnswerActive = false;
    bool liveReconnecting = false;

    friend bool operator==(const S&, const S&) = default;
};

S afterManualRetry();
bool noAnswerShown(int retries, int limit);
// One more failed attempt; past `limit` the no-answer state shows.
S onError(const S& state, int limit);

} // namespace ondrel::ManualRetryState
