#pragma once

#include <cstdint>
#include <optional>

namespace ondrel {

// How long the program has been running, by the kernel's start time of the process.
struct ProcessClock {
    // Epoch ms of the process start; computed once (the wall clock at first use when the
    // kernel's record cannot be read).
    static int64_t processStartWallMs();
    // Never below 0, even when the wall clock was set back.
    static int64_t elapsedMs();
    static int64_t elapsedMs(int64_t wallNowMs);
    // The start time from the process table, epoch ms; none when unreadable.
    static std::optional<int64_t> kernelStartWallMs();
};

} // namespace ondrel
