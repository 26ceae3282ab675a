#pragma once

#include "core/reports/stall/StallEvidence.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// The newest stall evidence, at most max records, oldest first.
class StallEvidenceBook {
public:
    // A negative max keeps nothing, like 0.
    explicit StallEvidenceBook(int max);

    void add(StallEvidence e);
    void clear();
    const std::vector<StallEvidence>& items() const { return items_; }
    int max() const { return max_; }

    // The window holds records of this key with 0 <= nowMs - atMs <= windowMs; a negative
    // window holds none.
    std::vector<double> deliveryRatios(const std::string& networkKey, int64_t nowMs, int64_t windowMs) const;
    // The newest record in the window with a known gateway, else the newest one.
    std::optional<StallEvidence> best(const std::string& networkKey, int64_t nowMs, int64_t windowMs) const;

private:
    bool inWindow(const StallEvidence& e, const std::string& networkKey, int64_t nowMs,
                  int64_t windowMs) const;

    int max_;
    std::vector<StallEvidence> items_;
};

} // namespace ondrel
