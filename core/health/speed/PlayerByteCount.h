#pragma once

#include <cstdint>
#include <functional>

namespace ondrel {

// The player's received bytes since a start. The engine reports them through a 32-bit
// counter that wraps after 2 or 4 GiB, which would turn a running total negative; a counter
// that goes back by less than half its range was restarted (a new stream) and counts on from 0.
class PlayerByteCount {
public:
    // Reads the counter once now, as the start.
    explicit PlayerByteCount(std::function<int64_t()> read);

    // Bytes since the start; reads the counter.
    int64_t sinceStart();

    // Bytes between two readings of the counter.
    static int64_t step(int64_t previous, int64_t current);

private:
    std::function<int64_t()> read_;
    int64_t last_ = 0;
    int64_t total_ = 0;
};

} // namespace ondrel
