#pragma once

#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/recovery/RecoveryAction.h"
#include "core/health/trace/StallTrace.h"

#include <cstdint>
#include <optional>

namespace ondrel {

// How to recover playback after a stall or a failure, decided from its trace and evidence.
struct RecoveryPlan {
    static constexpr int64_t RETRY_WAIT_MS = 3000;
    static constexpr int64_t FAST_RECONNECT_MS = 5000;
    static constexpr int64_t SLOW_PATIENCE_MS = 14'000;
    static constexpr int64_t DECODER_REFRESH_MS = 5000;

    // The evidence of one stall.
    struct TraceInput {
        StallTrace trace = StallTrace::U;
        std::optional<int> code; // HTTP status
        bool eos = false;        // end of stream
        bool rst = false;        // connection reset
        int recentReconnects60s = 0;
        bool ghost = false;
        bool allCopiesSameCode = false;
        std::optional<bool> auditFast; // none: no audit result yet
        bool auditNone = false;        // the audit found no internet
        bool decoderRepeat90s = false;
        bool hlsMissing = false; // the segment playlist is missing
        bool autoCopy = false;   // the automatic-copy switch
    };

    static RecoveryAction forTrace(const TraceInput& input);
    static RecoveryAction forSourceSideOpenFail(bool autoCopy);
    static RecoveryAction afterVerdict(bool normalOrSufficient, bool autoCopy);
    // The trace a cliff turns into once the audit has answered.
    static StallTrace cliffOutcome(AuditResult audit);
};

} // namespace ondrel
