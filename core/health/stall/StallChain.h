#pragma once

#include "core/base/Clock.h"
#include "core/health/speed/ByteBudget.h"
#include "core/health/speed/ChainDecision.h"
#include "core/health/stall/ChainCtx.h"
#include "core/health/stall/StallEpisode.h"
#include "core/health/stall/StallLog.h"
#include "core/health/stall/WitnessBook.h"
#include "core/health/trace/TraceTracker.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ondrel {

// Decides for each stall whether to do nothing, run a quick connectivity check or a full
// speed test, by coded first-match rules ("P-1" ... "P-6" stay passive, "O-1" ... "O-10"
// measure), and owns the memory the rules read. Main thread only, no locks.
class StallChain {
public:
    static constexpr int64_t METERED_MAX_BYTES = 40'000'000;
    static constexpr int64_t METERED_MAX_MS = 5000;
    static constexpr int METERED_PER_DAY = 2;
    static constexpr int64_t SILENCE_AUDIT_MS = 3000;
    static constexpr int64_t OPEN_AUDIT_MS = 8000;
    static constexpr int64_t T_EVENT_MS = 1000;
    static constexpr int64_t EPISODE_OPEN_MS = 1500;
    static constexpr int64_t FRESH_VERDICT_MS = 1'800'000;
    static constexpr int64_t WITNESS_FRESH_MS = 90'000;
    static constexpr double LINE_HEADROOM = 1.3;
    static constexpr double SOURCE_SHARE = 0.9;

    // The uptime of `clock` runs the rules, the witnesses, episode, log and budget; the
    // budget also stamps its entries with the wall time. The clock must outlive the chain.
    explicit StallChain(const Clock& clock);
    StallChain(const StallChain&) = delete;
    StallChain& operator=(const StallChain&) = delete;

    ChainDecision decide(const ChainCtx& ctx);
    // The stall has lasted 1.5 s: opens the episode and confirms a pending start. True when a
    // start was confirmed.
    bool onStallReached(const ChainCtx& ctx);
    bool onVerdictStarted(EventKind kind, int64_t stallMs, int64_t stallAt);
    bool onTestCarried(bool ignored = false);
    // A slow check after a cliff, treated as starvation.
    ChainDecision decideAfterSlowAudit(const ChainCtx& ctx);

    bool exceptionArmed() const { return exceptionArmed_; }

    // Declared in this order: the log reads the witnesses and the episode.
    const Clock& clock;
    WitnessBook witnesses;
    StallEpisode episode;
    StallLog log;
    TraceTracker tracker;
    ByteBudget budget;
    std::function<void()> onEpisodeClosed;

private:
    ChainDecision decideInner(const ChainCtx& ctx);
    ChainDecision verdict(const ChainCtx& ctx, const std::string& rule, int64_t delayMs, bool viaStarve,
                          bool exception);
    bool o3Exception(const ChainCtx& ctx) const;
    bool lineNormal(const ChainCtx& ctx) const;
    bool sourceSideWitness(const ChainCtx& ctx) const;
    bool freshWitness(const Witness& witness, const std::optional<int64_t>& channelId) const;

    bool exceptionArmed_ = false;
};

} // namespace ondrel
