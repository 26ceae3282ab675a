/*
 * Drives StallChain::decide with hand-built contexts and checks which rule answers and what
 * measurement it asks for. RuleTable gives each row a fresh chain and the same base context,
 * changes a few fields and compares the decision. The tests after it follow what the chain
 * remembers between calls: the one exception to a fresh verdict, the episode, a start that is
 * still provisional and the latch of the stall log. The final tests cover NeverPlayedGate, which
 * takes a finished decision and may lower it.
 */
#include "core/health/stall/StallChain.h"

#include "core/health/stall/NeverPlayedGate.h"
#include "tests/support/ManualClock.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ondrel;

namespace {

struct Chain {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 100'000'000};
    StallChain chain{clock};

    // A stall of a channel that played, on an unmetered network, unclear trace.
    ChainCtx base() const {
        // Left unchanged, this context ends at O-9 with a full test. Its 2000 ms stall is past the
        // 1500 ms that opens an episode, and stallAt is taken from the clock, so move the clock
        // before calling this.
        ChainCtx c;
        c.chanPlayedThisSession = true;
        c.anyChannelPlayedSinceStart = true;
        c.stallMs = 2000;
        c.stallAt = clock.monotonicMs() - 2000;
        c.rKbps = 10'000;
        c.channelId = 7;
        c.host = "cdn.example";
        return c;
    }
    // An open episode holding a verdict of this age.
    void verdict(int64_t ageMs, bool normal, double mbps) {
        chain.episode.open(1, false);
        // onVerdict is given no time, so the verdict dates from the clock as it stands, and
        // advancing afterwards is what gives it its age. With the two steps swapped it would be 0
        // ms old.
        chain.episode.onVerdict(normal, mbps);
        clock.advance(ageMs);
    }
};

void starving(ChainCtx& c) {
    // The starvation rules go by measureTrace, while trace is the cause seen now. Setting
    // measureTrace alone is enough for O-5, as a row of the table shows.
    c.trace = StallTrace::A;
    c.measureTrace = StallTrace::A;
}

// Differs from base() in channel, 3 against 7, but shares its host. A witness vouches for an R up
// to 1.25 times its own, so 9000 reaches 11 250 and base()'s 10 000 is inside.
Witness otherChannel(int64_t atEnd, double rKbps = 9000) {
    Witness w;
    w.atEnd = atEnd;
    w.channelId = 3;
    w.host = "cdn.example";
    w.rKbps = rKbps;
    return w;
}

// The defaults are what a decision carries when its rule sets nothing special, so a row names only
// what differs. Decisions that measure nothing are held to them too.
struct Expected {
    Measure measure;
    std::string rule;
    int64_t startDelayMs = 1500;
    int64_t maxBytes = ChainDecision::NO_BYTE_CAP;
    int64_t maxMs = 10'000;
    int64_t checkAfterSilenceMs = 0;
    int64_t checkDelayFromEventMs = 0;
    bool escalate = false;
    bool cancelRunningTest = false;
    bool sourceCause = false;
    bool noCard = false;
};

Expected none(std::string rule) {
    return {Measure::NONE, std::move(rule)};
}
Expected check(std::string rule) {
    return {Measure::CHECK, std::move(rule)};
}
Expected fullTest(std::string rule, int64_t startDelayMs = 1500) {
    Expected e{Measure::VERDICT, std::move(rule)};
    e.startDelayMs = startDelayMs;
    return e;
}
template <class F>
Expected with(Expected e, F change) {
    change(e);
    return e;
}

} // namespace

TEST(StallChain, RuleTable) {
    // An empty setup or change is skipped by the loop. Rows that raise two conditions at once pin
    // which rule comes first, so moving a rule in the chain shows up here.
    const struct {
        const char* label;
        std::function<void(Chain&)> setup;
        std::function<void(ChainCtx&, const Chain&)> change;
        Expected expected;
    } cases[] = {
        {"P-1 paused", {}, [](ChainCtx& c, const Chain&) { c.paused = true; }, none("P-1")},
        {"P-1 background", {}, [](ChainCtx& c, const Chain&) { c.background = true; }, none("P-1")},
        {"P-2 warm-up", {}, [](ChainCtx& c, const Chain&) { c.warmup = true; }, none("P-2")},
        {"P-3 comes before P-5",
         {},
         [](ChainCtx& c, const Chain&) {
             c.trace = StallTrace::B;
             c.ownCaused = true;
         },
         none("P-3")},
        {"P-5 network down", {}, [](ChainCtx& c, const Chain&) { c.trace = StallTrace::B; }, none("P-5")},
        {"P-4 player side",
         {},
         [](ChainCtx& c, const Chain&) { c.trace = StallTrace::C; },
         with(none("P-4"), [](Expected& e) { e.noCard = true; })},
        {"P-6 nothing ever played",
         {},
         [](ChainCtx& c, const Chain&) { c.chanPlayedThisSession = c.anyChannelPlayedSinceStart = false; },
         check("P-6")},
        {"P-6/proof",
         {},
         [](ChainCtx& c, const Chain&) {
             c.chanPlayedThisSession = c.anyChannelPlayedSinceStart = false;
             // Proof of access turns the check of the row above into no measurement at all. The
             // same happens under O-2, O-8 and O-5/A-3-kapali.
             c.accessProof = true;
         },
         none("P-6/proof")},
        {"starvation skips P-6",
         {},
         [](ChainCtx& c, const Chain&) {
             c.chanPlayedThisSession = c.anyChannelPlayedSinceStart = false;
             // Both played flags are false, which alone gives P-6, but the starvation trace gets
             // past it.
             c.measureTrace = StallTrace::A;
         },
         fullTest("O-5")},
        {"O-1 hard error with access proof",
         {},
         [](ChainCtx& c, const Chain&) {
             c.trace = StallTrace::K_HARD;
             c.accessProof = true;
         },
         with(none("O-1"), [](Expected& e) { e.cancelRunningTest = true; })},
        {"O-5s the source starves a normal line",
         {},
         [](ChainCtx& c, const Chain&) {
             // 8000 / 10 000 = 0.8 is below 0.9 on a line known to be normal, so the source is
             // named and no test is spent.
             starving(c);
             c.verdictLineNormal = true;
             c.deliveryKbps = 8000;
         },
         with(none("O-5s/kaynak"), [](Expected& e) { e.sourceCause = true; })},
        {"O-5s: 90 % delivery is not below 90 %",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.verdictLineNormal = true;
             c.deliveryKbps = 9000;
         },
         fullTest("O-5")},
        {"O-5s never with a default R",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.verdictLineNormal = true;
             c.deliveryKbps = 8000;
             // The same figures as in the first O-5s row. A default R is not a known need of this
             // channel, so falling short of it does not blame the source.
             c.rIsDefault = true;
         },
         fullTest("O-5")},
        {"O-5s from another channel's clean playback",
         {},
         [](ChainCtx& c, const Chain& x) {
             starving(c);
             // verdictLineNormal is not set here, so the witness alone vouches for the line. 90
             // 000 ms is the greatest age that counts.
             c.otherWitness = otherChannel(x.clock.monotonicMs() - 90'000);
             c.deliveryKbps = 8000;
         },
         with(none("O-5s/kaynak"), [](Expected& e) { e.sourceCause = true; })},
        {"O-5s: a witness 90,001 ms old does not count",
         {},
         [](ChainCtx& c, const Chain& x) {
             starving(c);
             c.otherWitness = otherChannel(x.clock.monotonicMs() - 90'001);
             c.deliveryKbps = 8000;
         },
         fullTest("O-5")},
        {"O-8x another channel of the same server played",
         {},
         [](ChainCtx& c, const Chain& x) {
             c.kind = EventKind::OPEN_FAIL;
             c.callAccessEvidence = true;
             c.witness = otherChannel(x.clock.monotonicMs() - 1000);
         },
         none("O-8x/tanik")},
        {"O-2 back-off, even for starvation",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.backoffBlocked = true;
         },
         check("O-2")},
        {"O-2/proof budget spent",
         {},
         [](ChainCtx& c, const Chain&) {
             c.budgetCeiling = true;
             c.accessProof = true;
         },
         none("O-2/proof")},
        {"O-2 endpoint unreachable",
         {},
         [](ChainCtx& c, const Chain&) { c.endpointUnreachable = true; },
         check("O-2")},
        {"O-3 fresh verdict", [](Chain& x) { x.verdict(600'000, true, 12); }, {}, check("O-3")},
        {"O-3x one more test inside a fresh verdict", [](Chain& x) { x.verdict(600'000, true, 12); },
         [](ChainCtx& c, const Chain&) { starving(c); }, fullTest("O-3x/O-5")},
        {"O-3x needs the line under 1.3 × R", [](Chain& x) { x.verdict(600'000, true, 13.1); },
         [](ChainCtx& c, const Chain&) { starving(c); }, check("O-3")},
        {"a verdict 31 minutes old does not block",
         [](Chain& x) { x.verdict(31 * 60'000, true, 12); },
         {},
         fullTest("O-9")},
        {"O-4 cliff",
         {},
         [](ChainCtx& c, const Chain&) { c.measureTrace = StallTrace::K_CLIFF; },
         with(check("O-4"),
              [](Expected& e) {
                  // The check waits for 3 s of silence, and a slow result may go on to
                  // decideAfterSlowAudit, which is covered further down.
                  e.checkAfterSilenceMs = 3000;
                  e.escalate = true;
              })},
        {"O-5 starvation", {}, [](ChainCtx& c, const Chain&) { starving(c); }, fullTest("O-5")},
        {"O-5 metered, allowed, one today",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.metered = true;
             c.meteredTestAllowed = true;
             // One test today is still under the daily limit of two, so a second is given, held to
             // 40 000 000 bytes and 5 s.
             c.meteredVerdictsToday = 1;
         },
         with(fullTest("O-5"),
              [](Expected& e) {
                  e.maxBytes = 40'000'000;
                  e.maxMs = 5000;
              })},
        {"O-5/olcumlu two today",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.metered = true;
             c.meteredTestAllowed = true;
             c.meteredVerdictsToday = 2;
         },
         check("O-5/olcumlu")},
        {"O-5/olcumlu not allowed",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.metered = true;
         },
         check("O-5/olcumlu")},
        {"O-5/A-3-kapali",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.measureEnabled = false;
         },
         check("O-5/A-3-kapali")},
        {"O-5/A-3-kapali/proof",
         {},
         [](ChainCtx& c, const Chain&) {
             starving(c);
             c.measureEnabled = false;
             c.accessProof = true;
         },
         none("O-5/A-3-kapali/proof")},
        {"O-5/hak-yok",
         [](Chain& x) {
             x.chain.episode.open(1, false);
             // A test that ended unmeasured uses up the episode's full test, so even starvation
             // gets only a check.
             x.chain.episode.onUnmeasured();
         },
         [](ChainCtx& c, const Chain&) { starving(c); }, check("O-5/hak-yok")},
        {"O-9 metered without starvation",
         {},
         [](ChainCtx& c, const Chain&) {
             c.metered = true;
             c.meteredTestAllowed = true;
         },
         check("O-9/olcumlu")},
        {"O-8 open failure",
         {},
         [](ChainCtx& c, const Chain&) { c.kind = EventKind::OPEN_FAIL; },
         with(check("O-8"),
              [](Expected& e) {
                  e.checkAfterSilenceMs = 8000;
                  e.checkDelayFromEventMs = 8000;
              })},
        {"O-8/proof",
         {},
         [](ChainCtx& c, const Chain&) {
             c.kind = EventKind::OPEN_FAIL;
             c.accessProof = true;
         },
         none("O-8/proof")},
        {"O-6s frequent stalls",
         {},
         [](ChainCtx& c, const Chain&) { c.fEstablished = true; },
         fullTest("O-6s", 1000)},
        {"O-5 before O-6s",
         {},
         [](ChainCtx& c, const Chain&) {
             c.trace = StallTrace::A_CUT;
             c.measureTrace = StallTrace::A_CUT;
             // fEstablished alone gives O-6s with its 1000 ms delay. A_CUT counts as starvation
             // and is looked at first, so the delay is O-5's 1500 ms.
             c.fEstablished = true;
         },
         fullTest("O-5")},
        {"O-7 a clean witness here",
         {},
         [](ChainCtx& c, const Chain& x) { c.witness = otherChannel(x.clock.monotonicMs()); },
         check("O-7")},
        {"O-9 unclear without witness", {}, {}, fullTest("O-9")},
        {"O-10 hard error without proof",
         {},
         [](ChainCtx& c, const Chain&) { c.trace = StallTrace::K_HARD; },
         with(none("O-10"), [](Expected& e) { e.cancelRunningTest = true; })},
        {"hard error with starvation keeps its test",
         {},
         [](ChainCtx& c, const Chain&) {
             // A hard error alone would cancel a running test under O-10. Starvation still earns
             // one, and cancelRunningTest has to stay false or that test would be stopped.
             c.trace = StallTrace::K_HARD;
             c.measureTrace = StallTrace::A;
         },
         fullTest("O-5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Chain x;
        if (c.setup) c.setup(x);
        // base() comes after setup because a setup may move the clock: built earlier, stallAt
        // would lie 602 s back instead of 2 s in the rows with a 600 000 ms verdict.
        ChainCtx ctx = x.base();
        if (c.change) c.change(ctx, x);
        const ChainDecision d = x.chain.decide(ctx);
        const Expected& e = c.expected;
        EXPECT_EQ(d.measure(), e.measure);
        EXPECT_EQ(d.rule(), e.rule);
        EXPECT_EQ(d.startDelayMs(), e.startDelayMs);
        EXPECT_EQ(d.maxBytes(), e.maxBytes);
        EXPECT_EQ(d.maxMs(), e.maxMs);
        EXPECT_EQ(d.checkAfterSilenceMs(), e.checkAfterSilenceMs);
        EXPECT_EQ(d.checkDelayFromEventMs(), e.checkDelayFromEventMs);
        EXPECT_EQ(d.escalateOnSlowAudit(), e.escalate);
        EXPECT_EQ(d.cancelRunningTest, e.cancelRunningTest);
        EXPECT_EQ(d.sourceCause, e.sourceCause);
        EXPECT_EQ(d.noCard, e.noCard);
    }
}

TEST(StallChain, ExceptionIsUsedOncePerEpisode) {
    Chain x;
    // 12 Mbit/s is under 1.3 × 10 = 13, so a verdict 10 minutes old lets one more test through.
    // decide() only arms the exception; onVerdictStarted spends it.
    x.verdict(600'000, true, 12);
    ChainCtx ctx = x.base();
    starving(ctx);
    EXPECT_EQ(x.chain.decide(ctx).rule(), "O-3x/O-5");
    EXPECT_TRUE(x.chain.exceptionArmed());
    x.chain.onVerdictStarted(EventKind::STALL, ctx.stallMs, ctx.stallAt);
    EXPECT_FALSE(x.chain.exceptionArmed());
    EXPECT_FALSE(x.chain.episode.exceptionAvailable());
    // The verdict is now 630 000 ms old and still blocks, so it is the spent exception that brings
    // back O-3.
    x.clock.advance(30'000);
    EXPECT_EQ(x.chain.decide(ctx).rule(), "O-3");
}

TEST(StallChain, NextDecisionDisarmsAnUnusedException) {
    Chain x;
    x.verdict(600'000, true, 12);
    ChainCtx ctx = x.base();
    starving(ctx);
    x.chain.decide(ctx);
    // Without starvation there is no claim to the exception. The next decision drops the armed one
    // but does not spend it, so it is there for a later stall.
    ctx.measureTrace = ctx.trace = StallTrace::U;
    x.chain.decide(ctx);
    EXPECT_FALSE(x.chain.exceptionArmed());
    EXPECT_TRUE(x.chain.episode.exceptionAvailable());
}

// A plain stall has to last 1500 ms before it counts as an episode; a hard error or a failed open
// counts at once, even at 1000 ms.
TEST(StallChain, StallLengthOpensTheEpisode) {
    const struct {
        const char* label;
        int64_t stallMs;
        StallTrace trace;
        EventKind kind;
        bool opens;
    } cases[] = {
        {"1,200 ms unclear", 1200, StallTrace::U, EventKind::STALL, false},
        {"1,500 ms unclear", 1500, StallTrace::U, EventKind::STALL, true},
        {"hard error at once", 1000, StallTrace::K_HARD, EventKind::STALL, true},
        {"open failure at once", 1000, StallTrace::U, EventKind::OPEN_FAIL, true},
    };
    for (const auto& c : cases) {
        Chain x;
        ChainCtx ctx = x.base();
        ctx.stallMs = c.stallMs;
        ctx.trace = c.trace;
        ctx.kind = c.kind;
        x.chain.decide(ctx);
        EXPECT_EQ(x.chain.episode.active(), c.opens) << c.label;
    }
}

TEST(StallChain, ShortStallClearsTheHealthyTime) {
    Chain x;
    x.chain.episode.open(1, false);
    x.chain.episode.onHealthy(5000);
    ChainCtx ctx = x.base();
    // 1200 ms is too short to open an episode, yet it still throws away the 5000 ms of healthy
    // time.
    ctx.stallMs = 1200;
    x.chain.decide(ctx);
    EXPECT_EQ(x.chain.episode.healthyMs(), 0);
}

TEST(StallChain, HardErrorAbandonsAProvisionalStart) {
    Chain x;
    x.chain.episode.onVerdictStarted(5);
    ChainCtx ctx = x.base();
    ctx.trace = StallTrace::K_HARD;
    x.chain.decide(ctx);
    EXPECT_FALSE(x.chain.episode.provisionalStart());
}

TEST(StallChain, StartsAreConfirmedWhenTheStallLasts) {
    Chain x;
    ChainCtx ctx = x.base();
    // A test begun 1000 ms into a stall is early, so its start is kept aside and not counted.
    // onStallReached turns it into start 1 once the stall has lasted.
    EXPECT_FALSE(x.chain.onVerdictStarted(EventKind::STALL, 1000, ctx.stallAt)) << "not yet an episode";
    EXPECT_TRUE(x.chain.episode.provisionalStart());
    x.clock.advance(500);
    EXPECT_TRUE(x.chain.onStallReached(ctx));
    EXPECT_EQ(x.chain.episode.starts(), 1);

    Chain later;
    // 1500 ms is long enough to count at once. ctx belongs to x, but both clocks start at the same
    // value, so its stallAt fits here too.
    EXPECT_TRUE(later.chain.onVerdictStarted(EventKind::STALL, 1500, ctx.stallAt));

    Chain own;
    ChainCtx ownCtx = own.base();
    // A stall marked ownCaused must not confirm the provisional start, and no episode opens for
    // it.
    ownCtx.ownCaused = true;
    own.chain.onVerdictStarted(EventKind::STALL, 1000, ownCtx.stallAt);
    EXPECT_FALSE(own.chain.onStallReached(ownCtx));
    EXPECT_FALSE(own.chain.episode.active());
}

TEST(StallChain, CarriedTestConfirmsItsStart) {
    Chain x;
    EXPECT_FALSE(x.chain.onTestCarried());
    // Carrying the test over opens the episode with no further word from the stall, even a minute
    // later. Before any start there is nothing to confirm, hence the false above.
    x.chain.onVerdictStarted(EventKind::STALL, 1000, 42);
    x.clock.advance(60'000);
    EXPECT_TRUE(x.chain.onTestCarried());
    EXPECT_TRUE(x.chain.episode.active());
}

TEST(StallChain, SlowCheckAfterACliffIsTreatedAsStarvation) {
    Chain x;
    ChainCtx ctx = x.base();
    ctx.measureTrace = StallTrace::K_CLIFF;
    // The witness would make this O-7 if the cliff were merely dropped. Getting O-5 shows that the
    // slow check is taken as starvation.
    ctx.witness = otherChannel(x.clock.monotonicMs());
    EXPECT_EQ(x.chain.decide(ctx).rule(), "O-4");
    EXPECT_EQ(x.chain.decideAfterSlowAudit(ctx).rule(), "O-5");
}

TEST(StallChain, ClosingTheEpisodeReleasesTheLatch) {
    Chain x;
    int closed = 0;
    x.chain.onEpisodeClosed = [&closed] { ++closed; };
    x.chain.episode.open(1, false);
    x.chain.log.onStall(1, std::nullopt, StallTrace::U, false, false, x.clock.monotonicMs(), false,
                        std::nullopt, 1000, -1);
    x.chain.log.onStall(2, std::nullopt, StallTrace::U, false, false, x.clock.monotonicMs(), false,
                        std::nullopt, 1000, -1);
    ASSERT_TRUE(x.chain.log.frequent("wifi|-|1a2b3c4d"));
    // The episode is closed directly, not through the chain: the chain has to notice by itself,
    // release the latch and pass the news to onEpisodeClosed.
    x.chain.episode.close();
    EXPECT_FALSE(x.chain.log.latched());
    EXPECT_EQ(closed, 1);
}

TEST(NeverPlayedGate, ChannelThatNeverDelivered) {
    ChainDecision verdict(Measure::VERDICT, "O-5");
    verdict.sourceCause = true;
    verdict.cancelRunningTest = true;
    int asked = 0;
    const auto refuse = [&asked] {
        ++asked;
        return false;
    };
    const auto allow = [&asked] {
        ++asked;
        return true;
    };

    // false says the channel has not delivered. The full test becomes NONE and the rule gains a
    // suffix, but the flags set on the decision have to come through.
    const ChainDecision gated = NeverPlayedGate::apply(verdict, false, refuse);
    EXPECT_EQ(gated.measure(), Measure::NONE);
    EXPECT_EQ(gated.rule(), "O-5/K-109");
    EXPECT_TRUE(gated.sourceCause);
    EXPECT_TRUE(gated.cancelRunningTest);
    EXPECT_FALSE(gated.noCard);
    EXPECT_EQ(asked, 0) << "a test is refused without asking";

    const ChainDecision seven(Measure::CHECK, "O-7");
    // A check, unlike a test, is put to the callback: allowed, it stays a check; refused, its rule
    // gets a suffix of its own.
    EXPECT_EQ(NeverPlayedGate::apply(seven, false, refuse).rule(), "O-7/K-109-seri");
    EXPECT_EQ(NeverPlayedGate::apply(seven, false, allow).measure(), Measure::CHECK);
    EXPECT_EQ(asked, 2);
    // Once the channel has delivered, or when nothing was to be measured, the decision passes
    // unchanged and the callback is not asked, so the count stays at 2.
    EXPECT_EQ(NeverPlayedGate::apply(seven, true, refuse).measure(), Measure::CHECK);
    EXPECT_EQ(NeverPlayedGate::apply(verdict, true, refuse).measure(), Measure::VERDICT);
    EXPECT_EQ(NeverPlayedGate::apply(ChainDecision(Measure::NONE, "O-10"), false, refuse).rule(), "O-10");
    EXPECT_EQ(asked, 2);
}

TEST(NeverPlayedGate, OfferedRules) {
    EXPECT_TRUE(NeverPlayedGate::speedTestAllowed(false, false));
    EXPECT_FALSE(NeverPlayedGate::speedTestAllowed(true, false));
    EXPECT_TRUE(NeverPlayedGate::speedTestAllowed(true, true));
    EXPECT_TRUE(OutageBreaker::shouldTrip(1, false));
    EXPECT_FALSE(OutageBreaker::shouldTrip(0, false));
    EXPECT_FALSE(OutageBreaker::shouldTrip(3, true));
}
