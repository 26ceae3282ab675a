#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// When the window for ghost refusals began: at a new source or the user's retry, never at
// an automatic retry, so the player's own retries cannot keep the window open.
class GhostAnchor {
public:
    // `clock` must outlive the anchor; it reads the wall clock.
    explicit GhostAnchor(const Clock& clock)
        : clock_(clock) {}

    void onNewSource(std::optional<int64_t> now = std::nullopt) { at_ = now.value_or(clock_.wallMs()); }
    void onUserRetry(std::optional<int64_t> now = std::nullopt) { onNewSource(now); }
    void onAutoRetry(std::optional<int64_t> now = std::nullopt) { (void)now; }
    // None before the first anchor.
    std::optional<int64_t> msSince(std::optional<int64_t> now = std::nullopt) const {
        if (at_ < 0) return std::nullopt;
        return now.value_or(clock_.wallMs()) - at_;
    }
    int64_t at() const { return at_; }

private:
    const Clock& clock_;
    int64_t at_ = -1;
};

} // namespace ondrel
