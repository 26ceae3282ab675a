#include "core/health/recovery/SourceCauseCopy.h"

namespace ondrel {

SourceCauseCopy::Result SourceCauseCopy::decide(const ChainDecision& decision, bool hasChannel,
                                                int64_t lastCopyStallAt, int64_t stallStartedAt,
                                                bool autoCopy) {
    // Equal start times: this stall was already copied.
    const bool markStall = hasChannel && decision.sourceCause && lastCopyStallAt != stallStartedAt;
    return {markStall, markStall && autoCopy};
}

} // namespace ondrel
