#pragma once

#include "core/health/trace/StallTick.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace ondrel {

// The smoothed rate a channel's stream actually consumes, and from it the required rate R.
class StreamRate {
public:
    static constexpr int RELIABLE_UPDATES = 20;
    static constexpr size_t RECENT_BUFFERS = 10;
    static constexpr int64_t STEADY_SPREAD_MS = 1000;
    static constexpr double SMOOTHING = 30.0;

    // R in kbit/s and whether it is only a guess by video height.
    struct Required {
        double kbps = 0;
        bool isDefault = false;
        friend bool operator==(const Required&, const Required&) = default;
    };

    void reset();
    void onTick(const StallTick& tick);
    Required effective(std::optional<double> declaredKbps, std::optional<int64_t> bitrate,
                       std::optional<int> videoHeight) const;
    static double defaultKbps(std::optional<int> videoHeight);

    std::optional<double> kbps() const { return kbps_; }
    int64_t updates() const { return updates_; }
    bool reliable() const { return updates_ >= RELIABLE_UPDATES; }

private:
    std::optional<double> kbps_;
    int64_t updates_ = 0;
    std::deque<int64_t> recentT_;
};

} // namespace ondrel
