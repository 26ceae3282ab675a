#pragma once

namespace ondrel {

// Counts stall samples of a stream; every limit-th sample calls for a reopen and starts the
// count again.
struct StallTicks {
    static constexpr int liveLimit = 7;
    static constexpr int vodLimit = 3;

    int count = 0;

    // One more sample; true when it reached the limit (the count is then 0 again).
    bool tick(bool live) {
        ++count;
        if (count < (live ? liveLimit : vodLimit)) return false;
        count = 0;
        return true;
    }
    void reset() { count = 0; }

    friend bool operator==(const StallTicks&, const StallTicks&) = default;
};

} // namespace ondrel
