#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// When the model asks the web panel again: on its minute timer once the last answer is more
// than half an hour old, and when the program becomes active more than 30 seconds after it.
// Before any answer every occasion asks.
struct PanelSchedule {
    static constexpr int64_t kTimerMs = 60'000;
    static constexpr int64_t kTimerAskAfterMs = 1'800'000;
    static constexpr int64_t kActiveAskAfterMs = 30'000;

    // Times are of a steady clock, in milliseconds.
    static bool askOnTimer(std::optional<int64_t> lastAnswerMs, int64_t nowMs) {
        return !lastAnswerMs || nowMs - *lastAnswerMs > kTimerAskAfterMs;
    }
    static bool askOnActive(std::optional<int64_t> lastAnswerMs, int64_t nowMs) {
        return !lastAnswerMs || nowMs - *lastAnswerMs > kActiveAskAfterMs;
    }
};

} // namespace ondrel
