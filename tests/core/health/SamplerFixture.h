#pragma once

#include "core/health/speed/SpeedProbeSampler.h"

#include <cmath>
#include <vector>

namespace ondrel::testing {

// Bytes that make one 250 ms window worth `mbps`.
inline int64_t windowBytes(double mbps) {
    return std::llround(mbps * 1'000'000 / 32);
}

// Feeds a sampler so that its windows from 500 ms on are exactly `values` (Mbit/s): a point
// at 0 and at 500 with nothing, then one point per window edge.
inline void feedWindows(SpeedProbeSampler& sampler, const std::vector<double>& values) {
    int64_t bytes = 0;
    sampler.feed(0, 0);
    sampler.feed(500, 0);
    int64_t t = 500;
    for (double v : values) {
        t += 250;
        bytes += windowBytes(v);
        sampler.feed(t, bytes);
    }
}

inline std::vector<double> repeated(size_t count, double value) {
    return std::vector<double>(count, value);
}

inline std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace ondrel::testing
