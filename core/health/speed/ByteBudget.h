#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// Bytes the program's own speed tests used in the last hour. Background tests stop at 300 MB,
// stall-time and manual tests at 600 MB, and the test that reaches 600 MB blocks all tests for
// an hour. Not locked: each owner uses its own instance.
class ByteBudget {
public:
    static constexpr int64_t WINDOW_MS = 3'600'000;
    static constexpr int64_t NO_BACKGROUND = 300'000'000;
    static constexpr int64_t SELF_WINDOW = 600'000'000;
    static constexpr int64_t NONE = std::numeric_limits<int64_t>::min();
    // Where the live session keeps encode()'s text.
    static constexpr std::string_view PREFERENCE_KEY = "st_budget";

    // Windows run on the uptime, entries and the block end are stored as wall times. The
    // clock must outlive the budget.
    explicit ByteBudget(const Clock& clock);

    void add(int64_t bytes);
    bool allowBackground();
    bool allowVerdictOrManual();
    int64_t used();
    bool selfWindowActive() const { return clock_.uptimeMs() < selfUntil_; }
    void reset();

    // The "st_budget" text: "<wallAt>,<bytes>;...|<block end, epoch ms, or 0>".
    std::string encode() const;
    // Replaces the state; entries older than an hour and damaged ones are skipped.
    void decode(std::optional<std::string_view> text);

private:
    struct E {
        int64_t at = 0;
        int64_t wallAt = 0;
        int64_t bytes = 0;
    };

    void prune(int64_t now);
    int64_t sum() const;

    const Clock& clock_;
    std::deque<E> list_;
    int64_t selfUntil_ = NONE;
};

} // namespace ondrel
