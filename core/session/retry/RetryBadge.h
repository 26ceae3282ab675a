#pragma once

#include <optional>

namespace ondrel {

// The retry badge of live playback: a reconnect under way, or no answer from the channel (with
// the server's HTTP code when one came).
struct RetryBadge {
    enum class Kind { reconnecting, noAnswer };
    Kind kind = Kind::noAnswer;
    int attempt = 0;               // reconnecting
    std::optional<int> httpCode{}; // noAnswer

    static RetryBadge reconnecting(int attempt) {
        return RetryBadge{Kind::reconnecting, attempt, std::nullopt};
    }
    static RetryBadge noAnswer(std::optional<int> httpCode) {
        return RetryBadge{Kind::noAnswer, 0, httpCode};
    }

    friend bool operator==(const RetryBadge&, const RetryBadge&) = default;
};

} // namespace ondrel
