#pragma once

#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// Stalls of one channel that followed each other within a minute.
struct StallCluster {
    StallCluster(int64_t channelId, std::optional<std::string> host, int64_t startMs, int64_t lastMs,
                 StallTrace trace, bool ownCaused, bool warmup);

    int64_t channelId;
    std::optional<std::string> host; // of the stream URL at the first stall
    int64_t startMs;                 // first stall
    int64_t lastMs;                  // latest stall merged in
    StallTrace trace;                // of the first stall; K_HARD once a K_HARD stall joins
    bool ownCaused;                  // the first stall came from the program's own speed test
    bool warmup;
    std::vector<std::string> copies; // distinct source-copy ids, in order of first appearance
    int64_t stallMs = 0;             // stall time counted so far
    int64_t openStartMs = -1;        // start of the stall still running; -1 = none
    int64_t openCounted = 0;         // part of it already in stallMs

    friend bool operator==(const StallCluster&, const StallCluster&) = default;
};

} // namespace ondrel
