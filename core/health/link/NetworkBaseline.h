#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ondrel {

// The usual capacity of one network (Mbit/s): the median of the daily 90th percentiles once a
// few days of samples exist, then rising slowly with higher samples and falling at day changes.
// No locks; a caller sharing one between threads locks around it.
class NetworkBaseline {
public:
    struct DayP90 {
        int64_t day = 0;
        double p = 0;
        friend bool operator==(const DayP90&, const DayP90&) = default;
    };

    // Days are counted on the wall time of `clock`, which must outlive the baseline.
    explicit NetworkBaseline(const Clock& clock);

    void addCapacity(double mbps);

    std::optional<double> b() const { return b_; }
    // Closed days kept, plus the open one when it has samples.
    int readyDays() const;
    bool ready() const;
    int sampleCount() const { return totalSamples_; }

    // Nearest-rank 90th percentile; not for an empty list.
    static double p90(std::vector<double> values);
    // Not for an empty list.
    static double median(const std::vector<double>& values);

private:
    void closeDay();
    std::vector<double> allDayP90() const;

    const Clock& clock_;
    std::optional<double> b_;
    std::vector<DayP90> dayP90_;
    int64_t curDay_ = -1;
    std::vector<double> curSamples_;
    int totalSamples_ = 0;
};

} // namespace ondrel
