/*
 * Turns the facts of one stall into one decision. decide() runs the ordered rules of
 * decideInner(), where the first match returns, so moving a rule changes outcomes. Rules that want
 * a full test go through verdict(), which falls back to a check when the setting, the episode or
 * the metered limits refuse. The episode carries memory between calls: onVerdictStarted() notes a
 * provisional start, which counts only once it is confirmed, for example by onStallReached() or
 * onTestCarried().
 */
#include "core/health/stall/StallChain.h"

#include "core/base/Saturating.h"

#include <cmath>

namespace ondrel {

namespace {

// K_CLIFF does not count as starving; it has its own rule, O-4.
bool starving(StallTrace trace) {
    return trace == StallTrace::A || trace == StallTrace::A_CUT;
}

ChainDecision none(std::string rule) {
    return ChainDecision(Measure::NONE, std::move(rule));
}

// A check, or nothing when the source had just proved it delivers.
ChainDecision checkOrProof(const ChainCtx& ctx, const std::string& rule, int64_t checkAfterSilenceMs = 0,
                           bool escalateOnSlowAudit = false) {
    const int64_t delay = ChainDecision::DEFAULT_START_DELAY_MS;
    // Proof only changes the measure to NONE; the silence delay and the escalation flag still
    // travel with the decision.
    if (ctx.accessProof)
        return ChainDecision(Measure::NONE, rule + "/proof", delay, checkAfterSilenceMs, 0,
                             ChainDecision::NO_BYTE_CAP, ChainDecision::DEFAULT_MAX_MS, escalateOnSlowAudit);
    return ChainDecision(Measure::CHECK, rule, delay, checkAfterSilenceMs, 0, ChainDecision::NO_BYTE_CAP,
                         ChainDecision::DEFAULT_MAX_MS, escalateOnSlowAudit);
}

} // namespace

// The log keeps a pointer to witnesses and the lambdas capture this, so a copied or moved chain
// would still refer to the old one.
StallChain::StallChain(const Clock& clock)
    : clock(clock)
    , witnesses(clock)
    , episode(clock)
    , log(clock, &witnesses, [this] { return episode.active(); })
    , budget(clock) {
    // The episode lives inside the chain, so the callback cannot outlive it.
    episode.onClosed = [this] {
        // Released before the outer callback runs, so a callback that reads the log sees it
        // already released.
        log.release();
        if (onEpisodeClosed) onEpisodeClosed();
    };
}

ChainDecision StallChain::decide(const ChainCtx& ctx) {
    // The exception belongs to the latest decision only; one that was armed but never started is
    // dropped here.
    exceptionArmed_ = false;
    ChainDecision d = decideInner(ctx);
    // A hard source error ends any running test.
    if (ctx.trace == StallTrace::K_HARD && d.measure() != Measure::VERDICT && !ctx.paused &&
        !ctx.background) {
        // A decision that itself asks for a test is exempt. For the others a start still pending
        // is dropped too, so no later confirmation can count it.
        d.cancelRunningTest = true;
        episode.abandonProvisional();
    }
    return d;
}

ChainDecision StallChain::decideInner(const ChainCtx& ctx) {
    // These three rules return before the episode is touched, so such stalls neither open it nor
    // reset its healthy time.
    if (ctx.paused || ctx.background) return none("P-1");
    if (ctx.warmup) return none("P-2");
    if (ctx.ownCaused) return none("P-3");

    // A plain stall of 1200 ms only resets the healthy time, one of 1500 ms also opens the
    // episode, and one of 800 ms does neither. Other event kinds and K_HARD open it at any length.
    if (ctx.kind != EventKind::STALL || ctx.stallMs >= EPISODE_OPEN_MS || ctx.trace == StallTrace::K_HARD) {
        episode.open(ctx.stallAt, false);
        episode.onStallEvent();
    } else if (ctx.stallMs >= T_EVENT_MS) {
        episode.onStallEvent();
    }

    // B and C are tested after the episode bookkeeping, so these stalls still open the episode
    // although nothing is measured.
    if (ctx.trace == StallTrace::B) return none("P-5");
    if (ctx.trace == StallTrace::C) {
        ChainDecision d = none("P-4");
        d.noCard = true;
        return d;
    }
    const bool starve = starving(ctx.measureTrace);
    // While no channel has played yet, only starvation may get past this point to a speed test.
    if (!starve && !ctx.chanPlayedThisSession && !ctx.anyChannelPlayedSinceStart)
        return checkOrProof(ctx, "P-6");
    if (ctx.trace == StallTrace::K_HARD && ctx.accessProof && !starve) return none("O-1");

    // Blames the source when the line is known to be good but delivery stays under 90% of R: 4000
    // of 5000 kbps is 0.8 and matches, 4600 is 0.92 and goes on. A default R proves nothing, and
    // the O-3 exception is left out because there the line itself may be too small.
    if (starve && !ctx.rIsDefault && !o3Exception(ctx) && lineNormal(ctx) && ctx.deliveryKbps &&
        std::isfinite(*ctx.deliveryKbps) && ctx.rKbps && *ctx.rKbps > 0 &&
        *ctx.deliveryKbps / *ctx.rKbps < SOURCE_SHARE) {
        ChainDecision d = none("O-5s/kaynak");
        d.sourceCause = true;
        return d;
    }
    if (ctx.kind == EventKind::OPEN_FAIL && ctx.trace == StallTrace::U && ctx.callAccessEvidence &&
        sourceSideWitness(ctx))
        return none("O-8x/tanik");
    // Stands before every rule that can return a speed test, so backoff, the budget ceiling or an
    // unreachable endpoint allow a check at most.
    if (ctx.backoffBlocked || ctx.budgetCeiling || ctx.endpointUnreachable) return checkOrProof(ctx, "O-2");

    // A fresh verdict blocks further tests, except for one exception per episode when R has
    // outgrown the measured line.
    if (episode.verdictFresh()) {
        if (o3Exception(ctx) && ctx.measureEnabled && episode.canStartVerdict(true) &&
            episode.exceptionAvailable()) {
            ChainDecision d = verdict(ctx, "O-3x/O-5", ChainDecision::DEFAULT_START_DELAY_MS, true, true);
            // verdict() may still have fallen back to a check; arming only on a real test keeps
            // the exception from being spent for nothing.
            if (d.measure() == Measure::VERDICT) exceptionArmed_ = true;
            return d;
        }
        return checkOrProof(ctx, "O-3");
    }
    if (ctx.measureTrace == StallTrace::K_CLIFF) return checkOrProof(ctx, "O-4", SILENCE_AUDIT_MS, true);
    if (starve) return verdict(ctx, "O-5", ChainDecision::DEFAULT_START_DELAY_MS, true, false);
    if (ctx.kind == EventKind::OPEN_FAIL && ctx.trace == StallTrace::U) {
        if (ctx.accessProof) return none("O-8/proof");
        return ChainDecision(Measure::CHECK, "O-8", ChainDecision::DEFAULT_START_DELAY_MS, OPEN_AUDIT_MS,
                             OPEN_AUDIT_MS);
    }
    // hasVerdict() ignores age, so even a verdict older than 30 minutes keeps this rule quiet
    // until the episode ends.
    if (ctx.trace != StallTrace::K_HARD && ctx.kind != EventKind::OPEN_FAIL && ctx.fEstablished &&
        !episode.hasVerdict())
        return verdict(ctx, "O-6s", T_EVENT_MS, false, false);
    // With a witness a check is enough; without one the stall must have lasted 1000 ms to earn a
    // test, and shorter ones fall through to O-10.
    if (ctx.trace == StallTrace::U) {
        if (ctx.witness) return checkOrProof(ctx, "O-7");
        if (ctx.stallMs >= T_EVENT_MS)
            return verdict(ctx, "O-9", ChainDecision::DEFAULT_START_DELAY_MS, false, false);
    }
    return none("O-10");
}

// Grants the full test or names the refusal in the rule suffix, as in "O-5/olcumlu". On a metered
// network only starvation qualifies, with permission and fewer than two tests today, and then
// under the byte and time caps. A refused test becomes a check, or nothing when access is already
// proven.
ChainDecision StallChain::verdict(const ChainCtx& ctx, const std::string& rule, int64_t delayMs,
                                  bool viaStarve, bool exception) {
    std::string suffix;
    if (!ctx.measureEnabled) {
        suffix = "/A-3-kapali";
    } else if (!episode.canStartVerdict(exception)) {
        suffix = "/hak-yok";
    } else if (!ctx.metered) {
        return ChainDecision(Measure::VERDICT, rule, delayMs, 0, 0, ChainDecision::NO_BYTE_CAP,
                             ChainDecision::DEFAULT_MAX_MS);
    } else if (viaStarve && ctx.meteredTestAllowed && ctx.meteredVerdictsToday < METERED_PER_DAY) {
        return ChainDecision(Measure::VERDICT, rule, delayMs, 0, 0, METERED_MAX_BYTES, METERED_MAX_MS);
    } else {
        suffix = "/olcumlu";
    }
    if (ctx.accessProof) return none(rule + suffix + "/proof");
    return ChainDecision(Measure::CHECK, rule + suffix);
}

// True when the fresh verdict was normal yet leaves too little headroom for this stream: 12 Mbps /
// 1.3 is about 9.2, so R = 10000 kbps qualifies and 9000 does not.
bool StallChain::o3Exception(const ChainCtx& ctx) const {
    return episode.verdictFresh() && episode.verdictNormal() && starving(ctx.measureTrace) && ctx.rKbps &&
           *ctx.rKbps / 1000.0 > episode.verdictMbps() / LINE_HEADROOM;
}

// Only another channel's witness counts, since the stalling channel cannot vouch for the line. A
// negative age, meaning an end after now, is refused.
bool StallChain::freshWitness(const Witness& witness, const std::optional<int64_t>& channelId) const {
    const int64_t age = saturatingSub(clock.uptimeMs(), witness.atEnd);
    return channelId && witness.channelId != *channelId && age >= 0 && age <= WITNESS_FRESH_MS;
}

bool StallChain::lineNormal(const ChainCtx& ctx) const {
    if (ctx.verdictLineNormal) return true;
    for (const auto* w : {&ctx.otherWitness, &ctx.witness})
        if (*w && freshWitness(**w, ctx.channelId) && (*w)->countsAgainstStarvation(ctx.rKbps)) return true;
    return false;
}

// Unlike freshWitness() this demands the same host and accepts an unknown channel id.
bool StallChain::sourceSideWitness(const ChainCtx& ctx) const {
    if (!ctx.witness || !ctx.witness->host || !ctx.host || *ctx.witness->host != *ctx.host) return false;
    const int64_t age = saturatingSub(clock.uptimeMs(), ctx.witness->atEnd);
    return (!ctx.channelId || ctx.witness->channelId != *ctx.channelId) && age >= 0 &&
           age <= WITNESS_FRESH_MS;
}

// open() confirms a pending start itself when it creates the episode; the separate confirmStart()
// serves an episode that was already open. Comparing finalized() catches both.
bool StallChain::onStallReached(const ChainCtx& ctx) {
    if (ctx.paused || ctx.background || ctx.warmup || ctx.ownCaused) return false;
    const int64_t before = episode.finalized();
    episode.open(ctx.stallAt, false);
    episode.confirmStart(ctx.stallAt, false);
    episode.onStallEvent();
    return episode.finalized() > before;
}

bool StallChain::onVerdictStarted(EventKind kind, int64_t stallMs, int64_t stallAt) {
    const int64_t before = episode.finalized();
    if (exceptionArmed_) {
        episode.takeException();
        exceptionArmed_ = false;
    }
    // Must come before open() and confirmStart(), which confirm the start noted here. For a plain
    // stall under 1500 ms it stays pending until onStallReached().
    episode.onVerdictStarted(stallAt);
    if (kind != EventKind::STALL || stallMs >= EPISODE_OPEN_MS) {
        episode.open(stallAt, false);
        episode.confirmStart(stallAt, false);
    }
    return episode.finalized() > before;
}

bool StallChain::onTestCarried(bool) {
    const int64_t before = episode.finalized();
    episode.confirmCarried();
    return episode.finalized() > before;
}

ChainDecision StallChain::decideAfterSlowAudit(const ChainCtx& ctx) {
    // Works on a copy with both traces set to A. The line evidence is cleared as well, or
    // O-5s/kaynak could still blame the source and skip the test.
    ChainCtx starved = ctx;
    starved.trace = StallTrace::A;
    starved.measureTrace = StallTrace::A;
    starved.verdictLineNormal = false;
    starved.witness.reset();
    starved.otherWitness.reset();
    return decide(starved);
}

} // namespace ondrel
