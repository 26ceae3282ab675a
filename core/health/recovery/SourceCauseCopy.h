#pragma once

#include "core/health/speed/ChainDecision.h"

#include <cstdint>

namespace ondrel {

// A stall the chain blames on the source is marked once, and copied when the switch allows.
struct SourceCauseCopy {
    struct Result {
        bool markStall = false;
        bool copy = false;
        friend bool operator==(const Result&, const Result&) = default;
    };

    static Result decide(const ChainDecision& decision, bool hasChannel, int64_t lastCopyStallAt,
                         int64_t stallStartedAt, bool autoCopy);
};

} // namespace ondrel
